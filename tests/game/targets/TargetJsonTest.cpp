// Reading goal records: a level's goals, the catalogue's goal kinds, and what goes wrong in them.
#include <gtest/gtest.h>

#include <algorithm>

#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Resources.h"
#include "level/LevelAssets.h"
#include "level/TargetEditorScriptable.h"
#include "level/TargetJson.h"
#include "level/TargetLevel.h"
#include "level/TargetType.h"

namespace gumdrop::targets {
namespace {

using nlohmann::json;
using Kind = level::ResourceRef::Kind;

// Reads j into out and returns the errors collected on the way; an empty list means the record was
// fine. The name given to the reader starts each expected message below. Without refs, the paths
// are not collected.
template <class T>
std::vector<std::string> Read(const json& j, T& out, TargetJson::Refs* refs = nullptr) {
  std::vector<std::string> errors;
  TargetJson::Read(engine::JsonReader(j, "goals.json", &errors), out, refs);
  return errors;
}

// Looks for a part of a message, so a test can give just its beginning, and further errors from
// the same record do no harm.
bool Has(const std::vector<std::string>& errors, const std::string& text) {
  return std::any_of(errors.begin(), errors.end(),
                     [&](const std::string& e) { return e.find(text) != std::string::npos; });
}

TEST(TargetJson, ALevelsGoalsAreReadWithTheirPicturesAndThePathsTheyUse) {
  // The second goal leaves out its pictures and NotFinishUntilMoveOut, so the checks below also
  // cover the defaults of fields that are not there.
  json j = json::parse(R"({
    "targets": [
      {"targetType": {"type": 3}, "sprites": [{"icon": "Sprites/Targets/solid", "uiSprite": true}],
       "CountDrawer": {"count": 12}, "NotFinishUntilMoveOut": true},
      {"targetType": {"type": 5}, "CountDrawer": {"count": 2},
       "ShowTheScoreForStar": {"ShowTheScore": true}}
    ],
    "targetsEditor": "Levels/TargetEditorScriptable"
  })");
  TargetLevel goals;
  TargetJson::Refs refs;
  std::vector<std::string> errors = Read(j, goals, &refs);
  // The message is built only when the check fails, so front() is not called on an empty list.
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(goals.targets.size(), 2u);
  const TargetObject& blocks = goals.targets[0];
  EXPECT_EQ(blocks.targetType.type, 3);
  ASSERT_EQ(blocks.sprites.size(), 1u);
  EXPECT_EQ(blocks.sprites[0], (SpriteObject{"Sprites/Targets/solid", true}));
  EXPECT_EQ(blocks.CountDrawer.count, 12);
  EXPECT_TRUE(blocks.NotFinishUntilMoveOut);
  EXPECT_FALSE(blocks.ShowTheScoreForStar.ShowTheScore);
  const TargetObject& stars = goals.targets[1];
  EXPECT_TRUE(stars.sprites.empty());
  EXPECT_FALSE(stars.NotFinishUntilMoveOut);
  EXPECT_TRUE(stars.ShowTheScoreForStar.ShowTheScore);
  EXPECT_EQ(goals.targetsEditor, "Levels/TargetEditorScriptable");

  // The checker follows every path a goal record names.
  ASSERT_EQ(refs.size(), 2u);
  // Refs hold the kind of resource as well as its path, so whoever follows them knows what each
  // path should lead to.
  EXPECT_EQ(refs[0].kind, Kind::Sprite);
  EXPECT_EQ(refs[0].path, "Sprites/Targets/solid");
  EXPECT_EQ(refs[1].kind, Kind::GoalCatalogue);
  EXPECT_EQ(refs[1].path, "Levels/TargetEditorScriptable");

  // An empty object is valid for the whole record, although a goal inside it must have its
  // targetType.
  TargetLevel empty;
  EXPECT_TRUE(Read(json::object(), empty).empty());
  EXPECT_TRUE(empty.targets.empty());
  EXPECT_EQ(empty.targetsEditor, "Levels/TargetEditorScriptable") << "the default catalogue";
}

TEST(TargetJson, AGoalRecordThatIsWrongIsReportedWithItsPlace) {
  struct Case {
    const char* goal;
    const char* error;
  };
  // Each row breaks one thing, and the message must name the exact place, down to the index in a
  // nested list. The text "3" is not turned into a number, and an explicit null is an error even
  // though the same field may be left out.
  const Case cases[] = {
      {R"({})", "targets[0].targetType: is missing"},
      {R"({"targetType": {"type": -1}})", "targets[0].targetType.type: value -1 is out of range"},
      {R"({"targetType": {"type": "3"}})", "targets[0].targetType.type: expected an integer"},
      {R"({"targetType": {"type": 1}, "colour": 2})", "targets[0].colour: unknown field"},
      {R"({"targetType": {"type": 1}, "CountDrawer": {"count": -4}})",
       "targets[0].CountDrawer.count: value -4 is out of range"},
      {R"({"targetType": {"type": 1}, "sprites": [{"uiSprite": true}]})",
       "targets[0].sprites[0].icon: is missing"},
      {R"({"targetType": {"type": 1}, "sprites": [{"icon": ""}]})",
       "targets[0].sprites[0].icon: empty resource path"},
      {R"({"targetType": {"type": 1}, "NotFinishUntilMoveOut": null})",
       "targets[0].NotFinishUntilMoveOut: null is not allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goal);
    TargetLevel goals;
    // The goal is wrapped in a list of one, which is why the expected places begin with
    // targets[0].
    std::vector<std::string> errors =
        Read(json{{"targets", json::array({json::parse(c.goal)})}}, goals);
    EXPECT_TRUE(Has(errors, std::string("goals.json: ") + c.error))
        << (errors.empty() ? "no error" : errors.front());
  }
}

TEST(TargetJson, TheCataloguesGoalKindsAreReadWithTheirRules) {
  // The enums are stored as numbers: collectAction 2 is read as Spread and setCount 1 as
  // FromLevel. Renumbering either enum would change the meaning of stored catalogues.
  json j = json::parse(R"({"targets": [{
    "name": "JellyBlock",
    "localization": {"description": {"text": "Spread the jelly", "index": 103},
                     "failed": {"text": "Not everywhere", "index": 203}},
    "collectAction": 2, "setCount": 1, "CanSwithSublevel": true,
    "defaultSprites": [[{"icon": "Sprites/Targets/jelly", "uiSprite": true}]],
    "templates": ["Blocks/JellyBlock"]
  }]})");
  TargetEditorScriptable catalogue;
  TargetJson::Refs refs;
  std::vector<std::string> errors = Read(j, catalogue, &refs);
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(catalogue.targets.size(), 1u);
  const TargetContainer& jelly = catalogue.targets[0];
  EXPECT_EQ(jelly.name, "JellyBlock");
  EXPECT_EQ(jelly.localization.description.text, "Spread the jelly");
  EXPECT_EQ(jelly.localization.failed.index, 203);
  EXPECT_EQ(jelly.collectAction, level::CollectingTypes::Spread);
  EXPECT_EQ(jelly.setCount, level::SetCount::FromLevel);
  EXPECT_TRUE(jelly.CanSwithSublevel);
  ASSERT_EQ(jelly.defaultSprites.size(), 1u);
  EXPECT_EQ(jelly.defaultSprites[0], (std::vector<SpriteObject>{{"Sprites/Targets/jelly", true}}));
  EXPECT_EQ(jelly.FirstTemplate(), "Blocks/JellyBlock");
  // The default picture comes first and the template second, so refs[1] is the template.
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[1].kind, Kind::Template);
  // The result points into the catalogue's own list, so it holds only as long as that list is
  // neither changed nor destroyed. The name must match in full: "Jelly" does not find
  // "JellyBlock".
  EXPECT_EQ(catalogue.GetTargetbyName("JellyBlock"), &catalogue.targets[0]);
  EXPECT_EQ(catalogue.GetTargetbyName("Jelly"), nullptr);

  // An enum number without a member is refused, not stored as it is. defaultSprites is a list of
  // lists, so a picture placed directly in the outer one is an error, as is a path that climbs out
  // with "..".
  const std::pair<const char*, const char*> broken[] = {
      {R"({"collectAction": 4})", "targets[0].collectAction: value 4 is not a known member"},
      {R"({"setCount": 2})", "targets[0].setCount: value 2 is not a known member"},
      {R"({"defaultSprites": [{"icon": "Sprites/Targets/jelly"}]})",
       "targets[0].defaultSprites[0]: expected an array"},
      {R"({"templates": ["../Blocks/JellyBlock"]})",
       "targets[0].templates[0]: resource path \"../Blocks/JellyBlock\""},
      {R"({"localization": {"hint": {}}})", "targets[0].localization.hint: unknown field"},
  };
  for (auto [kind, error] : broken) {
    SCOPED_TRACE(kind);
    TargetEditorScriptable c;
    std::vector<std::string> e = Read(json{{"targets", json::array({json::parse(kind)})}}, c);
    EXPECT_TRUE(Has(e, std::string("goals.json: ") + error))
        << (e.empty() ? "no error" : e.front());
  }
}

TEST(TargetJson, AGoalsKindIsItsPlaceInTheShippedCatalogue) {
  // The lookup below is given no catalogue, so the data root and the asset types have to be set up
  // first.
  engine::Resources::SetDataRoot(GUMDROP_TEST_DATA_DIR);
  level::LevelAssets::Register();
  // A goal record stores just this number, so the order of the catalogue is part of the level
  // format. Moving a kind would turn goals of type 3, now solid blocks, into something else.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "CollectItems"}, {1, "Ingredients"}, {2, "JellyBlock"},
      {3, "SolidBlock"},   {4, "SugarSquare"}, {5, "Stars"},
  };
  for (auto [index, name] : cases) {
    const TargetContainer* kind = TargetType{index}.GetTarget();
    ASSERT_NE(kind, nullptr) << index;
    EXPECT_EQ(kind->name, name);
  }
  // With six kinds the valid places are 0 to 5. One before the first and one past the last must
  // both give null.
  EXPECT_EQ(TargetType{-1}.GetTarget(), nullptr);
  EXPECT_EQ(TargetType{6}.GetTarget(), nullptr);
}

}  // namespace
}  // namespace gumdrop::targets
