/*
 * Checks how templates are copied into live objects and how they are built from JSON.
 * BuildTemplate makes the nodes, finds component types by their registered names, lets each
 * component read its fields in Load and resolves the paths it asked for; Instantiate then copies
 * the result and turns references inside the template to the copy. A type must therefore be
 * registered before a build, which the fixture does. A failed build returns null and gives its
 * reasons in the errors list.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Layers.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;

namespace {

// A component with references inside its own template, as an item has to its "Sprite" child.
class Linked : public Component {
  GUMDROP_COMPONENT(Linked)
 public:
  int score = 10;
  Ref<SceneObject> sprite;
  Ref<SceneObject> outside;
  std::vector<Ref<SceneObject>> parts;
  Ref<Linked> self;

  // Reads only the keys that are present and leaves the other fields alone, which is what lets an
  // override give a single field without resetting the rest.
  Status Load(const nlohmann::json& j, TemplateLoadContext& ctx) override {
    std::string why;
    if (j.contains("score") && !JsonReader::Convert(j["score"], score, why))
      return Status::Fail("score: " + why);
    // The handle itself is passed on, not a result taken back: the path is resolved for it apart
    // from this call, so the field should not be relied on within Load.
    if (j.contains("sprite")) ctx.RefObject(j["sprite"], sprite);
    if (j.contains("self")) ctx.RefComponent(j["self"], self);
    if (j.contains("refuse"))  // a problem found after its references were asked for
      return Status::Fail("refused");
    return Status::Ok();
  }
};

struct TemplateFixture : ::testing::Test {
  World w;
  // Runs before each test, so the same name is registered again every time.
  void SetUp() override { ComponentFactory::Register<Linked>("Linked"); }
};

}  // namespace

TEST_F(TemplateFixture, ACloneIsInternalReferencesPointIntoTheClone) {
  SceneObject* tmpl = w.CreateTemplate("Item");
  SceneObject* sprite = w.CreateObject("Sprite", tmpl);
  SceneObject* other = w.CreateObject("outside world object");
  Linked* l = tmpl->AddComponent<Linked>();
  // The links cover the cases a copy must tell apart: a child, an object outside, handles inside a
  // vector, and the component itself.
  l->sprite = sprite;
  l->outside = other;
  l->parts = {Ref<SceneObject>(sprite), Ref<SceneObject>(tmpl)};
  l->self = l;
  l->score = 42;

  // The copy has to match each handle with its counterpart: one to the template's Sprite becomes
  // one to the clone's Sprite, while one to an object outside has no counterpart and stays.
  SceneObject* clone = w.Instantiate(tmpl, {3, 4, 0}, Quat::Identity());
  Linked* cl = clone->GetComponent<Linked>();
  ASSERT_NE(cl, nullptr);
  EXPECT_EQ(cl->score, 42);
  EXPECT_EQ(cl->sprite.get(), clone->Find("Sprite"));
  EXPECT_NE(cl->sprite.get(), sprite);
  EXPECT_EQ(cl->outside.get(), other) << "references out of the template stay as they are";
  EXPECT_EQ(cl->parts[0].get(), clone->Find("Sprite"));
  EXPECT_EQ(cl->parts[1].get(), clone);
  EXPECT_EQ(cl->self.get(), cl);
  EXPECT_EQ(clone->transform().position(), (Vec3{3, 4, 0}));
  EXPECT_TRUE(clone->activeInHierarchy());
  EXPECT_FALSE(tmpl->activeInHierarchy()) << "templates never run";

  // Assignments after cloning are plain copies again.
  Ref<SceneObject> copy;
  copy = cl->sprite;
  EXPECT_EQ(copy.get(), cl->sprite.get());
}

TEST_F(TemplateFixture, TemplatesAreInvisibleToFindsAndSurviveScenes) {
  SceneObject* tmpl = w.CreateTemplate("Thing");
  tmpl->AddComponent<Linked>();
  // Even asking for inactive objects as well must not bring up the component of a template.
  EXPECT_EQ(w.FindObjectsOfType<Linked>(true).size(), 0u);
  EXPECT_TRUE(w.RootObjects().empty());
  w.RegisterScene("s", [](World&) {});
  // The scene builds nothing. The load is there to show that the template pointer can still be
  // copied from afterwards.
  w.LoadSceneImmediate("s");
  SceneObject* c = w.Instantiate(tmpl);
  ASSERT_NE(c, nullptr);
  // The one found is the component of the clone; the template's own stays hidden.
  EXPECT_EQ(w.FindObjectsOfType<Linked>().size(), 1u);
}

TEST_F(TemplateFixture, BuiltFromJsonWithResolvedPaths) {
  auto j = nlohmann::json::parse(R"({
    "name": "Item", "tag": "Item", "layer": "Item", "scale": [0.5, 0.5, 1],
    "components": [ { "type": "Linked", "score": 25, "sprite": "Sprite/Shadow", "self": "" } ],
    "children": [ { "name": "Sprite", "position": [0, 0.1, 0],
                    "children": [ { "name": "Shadow", "active": false } ] } ]
  })");
  std::vector<std::string> errors;
  // The file name passed here only has to label the messages, as the broken cases below show; the
  // JSON is already parsed.
  SceneObject* t = BuildTemplate(w, j, "Items/Item.json", errors);
  ASSERT_NE(t, nullptr) << (errors.empty() ? "" : errors[0]);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(t->isTemplate());
  SceneObject* c = w.Instantiate(t, {1, 1, 0}, Quat::Identity());
  EXPECT_EQ(c->name, "Item");
  EXPECT_EQ(c->tag, "Item");
  EXPECT_EQ(c->layer, Layers::NameToLayer("Item"));
  auto* l = c->GetComponent<Linked>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->score, 25);
  // Shadow is switched off, yet both the reference and Find on the object reach it, unlike a
  // lookup through the world.
  EXPECT_EQ(l->sprite.get(), c->Find("Sprite/Shadow"));
  EXPECT_FALSE(l->sprite->activeSelf());
  EXPECT_EQ(l->self.get(), l);
  EXPECT_FLOAT_EQ(c->transform().localScale->x, 0.5f);
}

TEST_F(TemplateFixture, BrokenTemplatesReportEveryProblemWithItsPath) {
  struct Case {
    // Each text is valid JSON with the wrong content, so the parse succeeds and the problem is
    // left for BuildTemplate to report.
    const char* json;
    const char* expect;
  };
  const Case cases[] = {
      {R"({"components": [ {"type": "Nope"} ]})",
       "t.json: components[0].type: no component type named \"Nope\""},
      {R"({"components": [ {"type": "Linked", "score": 2.5} ]})",
       "t.json: components[0]: score: expected a whole number"},
      {R"({"components": [ {"type": "Linked", "sprite": "Missing"} ]})",
       "t.json: components[0]: no matching object at path \"Missing\""},
      // The refused component is dropped; its references are still checked but never written.
      {R"({"components": [ {"type": "Linked", "sprite": "", "self": "", "refuse": true} ]})",
       "t.json: components[0]: refused"},
      {R"({"position": [1]})", "t.json: position: expected 2 to 3 numbers"},
      {R"({"children": {}})", "t.json: children: expected an array"},
      {R"({"template": "../../etc/passwd"})",
       "t.json: template: resource path \"../../etc/passwd\" has an empty or relative part"},
      {R"([1, 2])", "t.json: (root): expected an object"},
  };
  for (const Case& c : cases) {
    // A fresh list for each case, so that the first entry belongs to this build.
    std::vector<std::string> errors;
    SceneObject* t = BuildTemplate(w, nlohmann::json::parse(c.json), "t.json", errors);
    EXPECT_EQ(t, nullptr) << c.json;
    // Stops the test before errors[0] is read from an empty list.
    ASSERT_FALSE(errors.empty()) << c.json;
    // Only the first message is compared, and only as a part of it, so a build may report further
    // problems or add detail.
    EXPECT_NE(errors[0].find(c.expect), std::string::npos) << errors[0];
  }
  EXPECT_TRUE(w.RootObjects().empty()) << "a failed build leaves nothing behind";
}

TEST_F(TemplateFixture, OverridesReadOnlyTheFieldsTheyGiveIntoComponentsTheNodeHas) {
  // The first override names no path and so applies to the root; the second reaches the child
  // Title. The root's score goes from 25 to 40, while Title keeps its 3 and gains two references.
  auto j = nlohmann::json::parse(R"({
    "name": "Menu",
    "components": [ { "type": "Linked", "score": 25, "sprite": "Title" } ],
    "children": [ { "name": "Title", "components": [ { "type": "Linked", "score": 3 } ] },
                  { "name": "Close" } ],
    "overrides": [ { "type": "Linked", "score": 40 },
                   { "path": "Title", "type": "Linked", "sprite": "Close", "self": "Title" } ]
  })");
  std::vector<std::string> errors;
  SceneObject* t = BuildTemplate(w, j, "UI/Menu.json", errors);
  ASSERT_NE(t, nullptr) << (errors.empty() ? "" : errors[0]);
  SceneObject* c = w.Instantiate(t);
  auto* own = c->GetComponent<Linked>();
  EXPECT_EQ(own->score, 40);
  // The override for this component gives only a score, so the reference from the component's own
  // entry has to survive it.
  EXPECT_EQ(own->sprite.get(), c->Find("Title")) << "a field not overridden keeps its value";
  auto* title = c->Find("Title")->GetComponent<Linked>();
  EXPECT_EQ(title->score, 3);
  // Close is a sibling of Title, not its child, so reading the path from the overridden node would
  // not find it.
  EXPECT_EQ(title->sprite.get(), c->Find("Close")) << "paths are read from the template's root";
  EXPECT_EQ(title->self.get(), title);
  EXPECT_EQ(c->Find("Title")->GetComponents<Linked>().size(), 1u) << "no component is added";
}

TEST_F(TemplateFixture, BrokenOverridesNameTheEntryAndWhatIsWrong) {
  struct Case {
    const char* overrides;
    const char* expect;
  };
  const Case cases[] = {
      {R"({})", "t.json: overrides: expected an array"},
      {R"([ {"score": 2} ])", "t.json: overrides[0].type: is missing"},
      {R"([ {"path": "Nowhere", "type": "Linked"} ])",
       "t.json: overrides[0].path: no object at \"Nowhere\" below \"Root\""},
      {R"([ {"path": "Child", "type": "Linked"} ])",
       "t.json: overrides[0].type: \"Child\" has no Linked to override"},
      {R"([ {"type": "Linked", "score": "many"} ])",
       "t.json: overrides[0]: score: expected an integer"},
      {R"([ {"type": "Linked", "sprite": "Missing"} ])",
       "t.json: overrides[0]: no matching object at path \"Missing\""},
  };
  for (const Case& c : cases) {
    // The base is the same in every case and has no fault: Root has a Linked and Child has none.
    // The errors can then come only from the overrides added below.
    auto j = nlohmann::json::parse(R"({"name": "Root", "components": [ {"type": "Linked"} ],
                                       "children": [ {"name": "Child"} ]})");
    j["overrides"] = nlohmann::json::parse(c.overrides);
    std::vector<std::string> errors;
    SceneObject* t = BuildTemplate(w, j, "t.json", errors);
    EXPECT_EQ(t, nullptr) << c.overrides;
    ASSERT_FALSE(errors.empty()) << c.overrides;
    // The expected texts hold the index of the override entry, so a message that only names the
    // file would not pass.
    EXPECT_NE(errors[0].find(c.expect), std::string::npos) << errors[0];
  }
}
