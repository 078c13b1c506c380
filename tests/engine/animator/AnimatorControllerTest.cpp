/*
 * Checks how animator controllers are read from JSON, first straight from text and then through
 * the resource system. The direct tests compare a parsed controller with its source and make sure
 * that each kind of mistake yields no controller and a message naming the problem. The DataRoot
 * tests write a small data folder, point Resources at it and load templates that name controllers
 * by path, so one covers the way from file to played event and the other the way an error travels
 * up to the template. The data root is shared state, so the fixture must set it before loading and
 * put it back afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "AnimatorTestSupport.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;
using namespace gumdrop::engine::testing;
namespace fs = std::filesystem;

TEST(AnimatorController, ReadsParametersStatesEventsCurvesAndTransitions) {
  auto c = Controller(R"({
    "parameters": [ { "name": "go", "type": "trigger" }, { "name": "n", "type": "int", "default": 4 } ],
    "defaultState": "B",
    "states": [
      { "name": "A", "length": 1, "loop": true, "speed": 2,
        "events": [ { "time": 0.75, "method": "Late" }, { "time": 0.25, "method": "Early", "argument": "x" } ],
        "curves": [ { "path": "Sprite", "property": "color.a", "keys": [[0, 0], [1, 1]] } ] },
      { "name": "B", "length": 0 } ],
    "transitions": [
      { "from": "Any", "to": "A", "conditions": [ { "parameter": "go" },
                                                 { "parameter": "n", "mode": "less", "threshold": 9 } ] },
      { "from": "A", "to": "B", "hasExitTime": true, "exitTime": 0.5 } ] })");
  ASSERT_TRUE(c);
  // State names are resolved to positions in the order of declaration: "B" is the second state, so
  // the index is 1.
  EXPECT_EQ(c->defaultState, 1);
  ASSERT_EQ(c->parameters.size(), 2u);
  EXPECT_EQ(c->parameters[1].defaultInt, 4);
  const AnimatorState& a = c->states[0];
  EXPECT_TRUE(a.loop);
  EXPECT_FLOAT_EQ(a.speed, 2);
  ASSERT_EQ(a.events.size(), 2u);
  EXPECT_EQ(a.events[0].method, "Early") << "events are kept in time order";
  EXPECT_EQ(a.events[0].argument, "x");
  ASSERT_EQ(a.curves.size(), 1u);
  EXPECT_EQ(a.curves[0].property, CurveProperty::ColorAlpha);
  // Between the keys (0, 0) and (1, 1) the value runs in a straight line, so a quarter of the way
  // gives 0.25.
  EXPECT_FLOAT_EQ(a.curves[0].Evaluate(0.25f), 0.25f);
  EXPECT_EQ(c->curveCount, 1u);
  ASSERT_EQ(c->transitions.size(), 2u);
  // "Any" is not looked up among the states, where it would not be found; it becomes a marker that
  // stands for no single state.
  EXPECT_EQ(c->transitions[0].from, AnimatorTransition::kAny);
  EXPECT_EQ(c->transitions[0].conditions[1].mode, ConditionMode::Less);
  EXPECT_TRUE(c->transitions[1].hasExitTime);
  EXPECT_FLOAT_EQ(c->transitions[1].exitTime, 0.5f);
}

TEST(AnimatorController, BadControllersAreRefusedWithAMessageNamingTheProblem) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Each entry pairs a controller with a part of the message it must cause. The text has to be
  // well-formed JSON, because parse() throws on a syntax error before the controller's own rules
  // are reached.
  const Case cases[] = {
      {R"([])", "(root): expected an object"},
      {R"({})", "states: is missing"},
      {R"({ "states": [] })", "needs at least one state"},
      {R"({ "states": [ { "name": "A" } ] })", "states[0].length: is missing"},
      {R"({ "states": [ { "name": "A", "length": -1 } ] })", "must be 0 or more"},
      {R"({ "states": [ { "name": "A", "length": 0, "loop": true } ] })", "needs a length above 0"},
      {R"({ "states": [ { "name": "A", "length": 1 }, { "name": "A", "length": 1 } ] })",
       "declared twice"},
      {R"({ "states": [ { "name": "A", "length": "long" } ] })", "expected a number"},
      {R"({ "states": [ { "name": "A", "length": 1, "events": [ { "time": 2, "method": "M" } ] } ] })",
       "events[0].time: must lie within the clip"},
      {R"({ "states": [ { "name": "A", "length": 1, "events": [ { "time": 1, "method": "" } ] } ] })",
       "method: is empty"},
      {R"({ "states": [ { "name": "A", "length": 1,
            "curves": [ { "property": "size", "keys": [[0, 1]] } ] } ] })",
       "\"size\" is not one of"},
      {R"({ "states": [ { "name": "A", "length": 1,
            "curves": [ { "property": "localScale.x", "keys": [[1, 1], [0, 2]] } ] } ] })",
       "key times must rise"},
      {R"({ "states": [ { "name": "A", "length": 1 } ], "defaultState": "B" })",
       "defaultState: no state named \"B\""},
      {R"({ "parameters": [ { "name": "p", "type": "string" } ], "states": [ { "name": "A", "length": 1 } ] })",
       "is not one of trigger, bool, float, int"},
      {R"({ "parameters": [ { "name": "p", "type": "trigger", "default": true } ],
            "states": [ { "name": "A", "length": 1 } ] })",
       "a trigger has no default"},
      {R"({ "parameters": [ { "name": "p", "type": "int", "default": 1.5 } ],
            "states": [ { "name": "A", "length": 1 } ] })",
       "expected a whole number"},
      {R"({ "states": [ { "name": "A", "length": 1 } ],
            "transitions": [ { "from": "A", "to": "C", "hasExitTime": true } ] })",
       "to: no state named \"C\""},
      {R"({ "states": [ { "name": "A", "length": 1 } ], "transitions": [ { "from": "A", "to": "A" } ] })",
       "a transition needs conditions or an exit time"},
      {R"({ "states": [ { "name": "A", "length": 1 } ],
            "transitions": [ { "from": "A", "to": "A", "conditions": [ { "parameter": "q" } ] } ] })",
       "no parameter named \"q\""},
      {R"({ "parameters": [ { "name": "t", "type": "trigger" } ], "states": [ { "name": "A", "length": 1 } ],
            "transitions": [ { "from": "A", "to": "A",
                               "conditions": [ { "parameter": "t", "mode": "greater", "threshold": 1 } ] } ] })",
       "does not apply to the parameter \"t\""},
      {R"({ "parameters": [ { "name": "f", "type": "float" } ], "states": [ { "name": "A", "length": 1 } ],
            "transitions": [ { "from": "A", "to": "A", "conditions": [ { "parameter": "f" , "mode": "greater" } ] } ] })",
       "threshold: is missing"},
      {R"({ "parameters": [ { "name": "f", "type": "float" } ], "states": [ { "name": "A", "length": 1 } ],
            "transitions": [ { "from": "A", "to": "A", "conditions": [ { "parameter": "f" , "mode": "bigger" } ] } ] })",
       "\"bigger\" is not a known mode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::vector<std::string> errors;
    auto ctrl =
        AnimatorController::FromJson(nlohmann::json::parse(c.json), "Animations/Bad.json", errors);
    EXPECT_EQ(ctrl, nullptr);
    // Stops here when the list is empty, because the last check reads errors.front().
    ASSERT_FALSE(errors.empty());
    bool found = false;
    for (const std::string& e : errors) {
      // rfind with position 0 can match only at the very start, so this asks that each message
      // begins with the path handed to FromJson().
      EXPECT_EQ(e.rfind("Animations/Bad.json: ", 0), 0u) << e;
      // One mistake may bring several messages, so it is enough that one of them holds the wanted
      // text.
      found = found || e.find(c.message) != std::string::npos;
    }
    EXPECT_TRUE(found) << "wanted \"" << c.message << "\" in: " << errors.front();
  }
}

namespace {

// Gives each test its own data folder, named after the test, so that tests running side by side
// don't delete each other's files. It holds one good controller, one broken one, and templates
// that name the good one, the broken one and one that doesn't exist.
struct DataRoot : ::testing::Test {
  fs::path root;
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("gumdrop-anim-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left. The folders must then be made before
    // Write(), which opens a file but creates no directory.
    fs::remove_all(root);
    fs::create_directories(root / "Animations");
    fs::create_directories(root / "Prefabs");
    Write("manifest.json", "{}");
    // The event lies exactly at the clip's end, 0.4 of 0.4 seconds, which still counts as within
    // the clip.
    Write("Animations/Menu.json", R"({ "states": [ { "name": "Open", "length": 0.4,
        "events": [ { "time": 0.4, "method": "Opened" } ] } ] })");
    Write("Animations/Broken.json", R"({ "states": [ { "name": "Open" } ] })");
    Write("Prefabs/Menu.json", R"({ "name": "Menu", "components": [
        { "type": "Listener" }, { "type": "Animator", "controller": "Animations/Menu", "speed": 2 } ] })");
    Write("Prefabs/BadMenu.json", R"({ "name": "Menu", "components": [
        { "type": "Animator", "controller": "Animations/Broken" } ] })");
    Write("Prefabs/Missing.json", R"({ "name": "Menu", "components": [
        { "type": "Animator", "controller": "Animations/Nope" } ] })");
    Resources::SetDataRoot(root);
    // The asset and component types are registered before a test loads a template, since the
    // templates refer to them by name.
    RegisterAnimatorAssets();
    ComponentFactory::Register<Listener>("Listener");
  }
  void TearDown() override {
    // Resources goes back to the usual test data before the folder is deleted, so later tests
    // don't look in a root that is gone.
    Resources::SetDataRoot(GUMDROP_TEST_DATA_DIR);
    fs::remove_all(root);
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
};

}  // namespace

TEST_F(DataRoot, ATemplateNamesItsControllerByResourcePath) {
  World w;
  SceneObject* tpl = Resources::LoadTemplate("Prefabs/Menu");
  ASSERT_NE(tpl, nullptr);
  Journal j;
  // The journal is attached to the template before Instantiate(), and the copy made from it writes
  // to the same journal.
  tpl->GetComponent<Listener>()->journal = &j;
  auto* tplAnim = tpl->GetComponent<Animator>();
  ASSERT_NE(tplAnim, nullptr);
  // The template must hold the very controller that Resources hands out for this path, not a
  // second one parsed from the same file.
  EXPECT_EQ(tplAnim->runtimeAnimatorController(),
            Resources::Load<AnimatorController>("Animations/Menu").get());
  EXPECT_FLOAT_EQ(tplAnim->speed, 2);
  SceneObject* menu = w.Instantiate(tpl);
  // At speed 2 the 0.4 second clip takes 0.2 seconds, which is 12 frames at 60 a second. After 11
  // frames only about 0.37 seconds of it have played, so the event must not have fired yet.
  w.RunFrames(11);
  EXPECT_TRUE(j.empty());
  w.Step();  // 12 frames at double speed: the 0.4 s clip has played
  EXPECT_EQ(j, (Journal{"Opened@12"}));
  EXPECT_EQ(menu->GetComponent<Animator>()->CurrentStateName(), "Open");
}

TEST_F(DataRoot, ABrokenOrMissingControllerMakesTheTemplateFailWithTheReason) {
  World w;
  LogCapture log;
  EXPECT_EQ(Resources::LoadTemplate("Prefabs/BadMenu"), nullptr);
  bool named = false;
  // Both parts must stand in the same message: the controller's path alone would not tell why the
  // template failed.
  for (const std::string& e : Resources::LastErrors("Prefabs/BadMenu"))
    named = named || (e.find("Animations/Broken") != std::string::npos &&
                      e.find("length: is missing") != std::string::npos);
  EXPECT_TRUE(named) << "the template's error carries the controller's own problem";
  EXPECT_EQ(Resources::LoadTemplate("Prefabs/Missing"), nullptr);
  bool missing = false;
  for (const std::string& e : Resources::LastErrors("Prefabs/Missing"))
    missing = missing ||
              e.find("controller \"Animations/Nope\" could not be loaded") != std::string::npos;
  EXPECT_TRUE(missing);
}
