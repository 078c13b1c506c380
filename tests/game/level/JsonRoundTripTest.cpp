/*
 * Checks that level records and goal records keep their contents through JSON, using the game's
 * shipped files, one hand-filled level and one nearly empty level. Shipped files go through a
 * read, write, read, write chain and the two written forms are compared. The hand-filled level
 * starts in memory instead, so what comes back can also be compared with the original values. One
 * error list is passed through each chain, and any entry in it fails the test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gumdrop/engine/JsonRead.h"
#include "level/LevelJson.h"
#include "level/TargetJson.h"

using namespace gumdrop;
using namespace gumdrop::level;
using nlohmann::json;

namespace {

// Parsing runs with exceptions off, so a missing or malformed file yields a discarded JSON value
// rather than a throw.
json ReadFile(const std::string& rel) {
  std::ifstream in(std::string(GUMDROP_TEST_DATA_DIR) + "/" + rel);
  std::stringstream ss;
  ss << in.rdbuf();
  return json::parse(ss.str(), nullptr, false);
}

// Reads a record, writes it, reads that again: the two writes must agree and nothing is reported.
template <class T, class ReadFn, class WriteFn>
void ExpectRoundTrip(const json& source, ReadFn read, WriteFn write, const std::string& what) {
  // Both reads append to this one list. It is checked after each read, so a failure names the
  // stage that caused it. The ASSERT macros return from this helper only, so a caller's loop still
  // goes on to its next file.
  std::vector<std::string> errors;
  T first;
  read(engine::JsonReader(source, what, &errors), first);
  ASSERT_TRUE(errors.empty()) << what << ": " << errors.front();
  json written = write(first);
  T second;
  read(engine::JsonReader(written, what, &errors), second);
  ASSERT_TRUE(errors.empty()) << what << " (written): " << errors.front();
  // The comparison is with the first write, not with the source, because a shipped file may leave
  // out fields that the writer puts in.
  EXPECT_EQ(write(second), written) << what;
}

// Values differ from the defaults wherever a loss should show: limit is 61 where a new level has
// 25, and star1 is 1 where it has 100. A new field in these records needs a non-default value here
// to be covered.
LevelData FullLevel() {
  LevelData l;
  l.SpawnerExits = true;
  l.Name = "Custom";
  l.levelNum = 12;
  l.targetIndex = 2;
  l.limitType = LIMIT::TIME;
  l.ingrCountTarget = {3, 4};
  l.limit = 61;
  l.colorLimit = 4;
  l.star1 = 1;
  l.star2 = 2;
  l.star3 = 3;
  l.enableMarmalade = true;
  l.selectedTutorial = 7;
  l.currentSublevelIndex = 0;
  l.generateIngredientOnlyFromSpawner = true;
  targets::TargetContainer kind;
  kind.name = "Ingredients";
  kind.localization.description = {"Bring them down", 12};
  kind.collectAction = CollectingTypes::ReachBottom;
  kind.setCount = SetCount::FromLevel;
  kind.CanSwithSublevel = true;
  kind.defaultSprites = {{{"Sprites/Targets/ingredient_01", true}}};
  kind.templates = {"Items/Ingredient"};
  l.target = kind;
  targets::SubTargetContainer sub("Items/Ingredient", 5, "Sprites/Targets/ingredient_01");
  sub.Savecount = 5;
  sub.extraObjects = {"Sprites/Targets/ingredient_02"};
  sub.color = 3;
  sub.targetLevel = kind;
  sub.collectingAction = CollectingTypes::ReachBottom;
  l.subTargetsContainers = {sub};
  FieldData f;
  f.subLevel = 1;
  f.maxRows = 1;
  f.maxCols = 2;
  f.noRegenLevel = f.scrollLevel = f.switchSublevelNoMatch = true;
  // Neighbouring numbers are all different, so two fields swapped by the reader or writer would
  // not cancel out.
  f.row = 4;
  f.bombTimer = 9;
  f.layers = 3;
  SquareBlocks c;
  c.blocks = {{SquareTypes::EmptySquare, false, {}, false, {}},
              {SquareTypes::BigBlock, true, {1, 0}, true, {2, 1}}};
  SingleSpawn s;
  s.SpawnId = "a";
  s.position = {1, 0};
  s.direction = {0, -1};
  // Quarters and halves are exact in binary, so the float comes back from JSON text without
  // rounding.
  s.SpawnPersentage = 0.25f;
  s.SpawnPersentage_2 = 0.5f;
  // The two spawner slots mirror each other, which exposes a mix-up of the slots or of the members
  // inside one.
  s.IngredentSpawner_01 = {true, false, 10, 0};
  s.IngredentSpawner_02 = {false, true, 0, 20};
  s.SpawnersType = Spawners::Ingredient;
  s.SpawnersType_2 = Spawners::MULTICOLOR;
  s.rotationType = RotationType::right;
  c.spawners = {s};
  c.block = SquareTypes::ThrivingBlock;
  c.blockLayer = 2;
  c.obstacle = SquareTypes::WireBlock;
  c.obstacleLayer = 3;
  c.position = {1, 0};
  c.direction = {1, 0};
  c.enterSquare = c.isEnterTeleport = true;
  c.teleportCoordinatesLinked = {0, 0};
  c.teleportCoordinatesLinkedBack = {1, 0};
  c.guiRect = {1, 2, 3, 4};
  c.item.Color = 2;
  c.item.ItemType = ItemsTypes::TimeBomb;
  c.item.Item = "Items/Item";
  c.item.EnableMarmaladeTargets = true;
  c.item.TargetMarmaladePositions = {{0, 0}, {1, 0}};
  c.item.order = 5;
  c.separatorIndexes = {true, false, true, false};
  // One row of two columns needs two cells. The untouched cell comes first, so the filled one sits
  // at index 1, matching its position {1, 0}.
  f.levelSquares = {SquareBlocks{}, c};
  l.fields = {f};
  return l;
}

}  // namespace

TEST(JsonRoundTrip, ShippedAssetsOfEveryKind) {
  auto readLevel = [](const engine::JsonReader& r, LevelContainer& c) {
    LevelJson::Read(r, c, nullptr);
  };
  auto writeLevel = [](const LevelContainer& c) { return LevelJson::Write(c); };
  for (int n = 1; n <= 5; ++n)
    ExpectRoundTrip<LevelContainer>(ReadFile("Levels/Level_" + std::to_string(n) + ".json"),
                                    readLevel, writeLevel, "level " + std::to_string(n));
  for (int n = 1; n <= 5; ++n)
    ExpectRoundTrip<targets::TargetLevel>(
        ReadFile("Levels/Targets/TargetLevel" + std::to_string(n) + ".json"),
        [](const engine::JsonReader& r, targets::TargetLevel& t) {
          targets::TargetJson::Read(r, t, nullptr);
        },
        [](const targets::TargetLevel& t) { return targets::TargetJson::Write(t); },
        "goals " + std::to_string(n));
  ExpectRoundTrip<targets::TargetEditorScriptable>(
      ReadFile("Levels/TargetEditorScriptable.json"),
      [](const engine::JsonReader& r, targets::TargetEditorScriptable& t) {
        targets::TargetJson::Read(r, t, nullptr);
      },
      [](const targets::TargetEditorScriptable& t) { return targets::TargetJson::Write(t); },
      "catalogue");
}

TEST(JsonRoundTrip, EveryFieldOfALevelSurvives) {
  LevelScriptable list;
  list.levels = {FullLevel(), LevelData{}};
  // The second level is a default one given a filled field, so the list holds two levels that
  // differ and their order matters.
  list.levels[1].AddNewField() = FullLevel().fields[0];
  json written = LevelJson::Write(list);
  std::vector<std::string> errors;
  LevelScriptable back;
  LevelJson::Read(engine::JsonReader(written, "list", &errors), back, nullptr);
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(back.levels.size(), 2u);
  // Equal JSON alone would not notice a field that both the writer and the reader skip, since it
  // would be absent from both sides. The comparisons below with a freshly built FullLevel() cover
  // that gap for the cell, the target and the sub-targets.
  EXPECT_EQ(LevelJson::Write(back), written);
  const LevelData& l = back.levels[0];
  EXPECT_EQ(l.fields[0].levelSquares[1], FullLevel().fields[0].levelSquares[1]);
  EXPECT_EQ(*l.target, *FullLevel().target);
  EXPECT_EQ(l.subTargetsContainers, FullLevel().subTargetsContainers);
  EXPECT_EQ(l.limitType, LIMIT::TIME);
  // The extra parentheses keep the macro from splitting its arguments at the commas in the type
  // and the braces.
  EXPECT_EQ(l.ingrCountTarget, (std::array<int32_t, 2>{3, 4}));
}

// The input gives only the size of a one-cell field and an empty cell object. Absent keys must
// leave the record's initial values alone and must not count as errors.
TEST(JsonRoundTrip, MissingFieldsKeepTheirDefaults) {
  json j = json::parse(R"({"fields": [{"maxRows": 1, "maxCols": 1, "levelSquares": [{}]}]})");
  std::vector<std::string> errors;
  LevelData l;
  LevelJson::Read(engine::JsonReader(j, "f", &errors), l, nullptr);
  ASSERT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(l.limit, 25);
  EXPECT_EQ(l.Name, "Level 0");
  EXPECT_EQ(l.fields[0].bombTimer, 15);
  const SquareBlocks& c = l.fields[0].levelSquares[0];
  EXPECT_EQ(c, SquareBlocks{});
  // Minus one matters here because {0, 0} is the position of a real cell, so an absent link must
  // not be read as zeros.
  EXPECT_EQ(c.teleportCoordinatesLinked, (Vector2Int{-1, -1}));
}
