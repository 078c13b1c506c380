/*
 * Checks the path from JSON files in a data root to a playable LevelData: LoadForPlay reads a
 * level, its goal file and the goal catalogue, builds the live goals and leaves the result as
 * LevelData::THIS. Tests on Loading point Resources at the shipped data or build a root of their
 * own, while those on LoadingFixture write small files beside a copy of the shipped catalogue. The
 * data root, the goal maker and THIS are global, so both fixtures connect the goal classes before
 * a test loads anything. Where log lines are counted, a LogCapture is created before the load it
 * observes.
 */
#include <gtest/gtest.h>

#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"
#include "level/GoalMaking.h"
#include "level/LevelContainer.h"
#include "level/LoadingManager.h"
#include "support/TempDataRoot.h"
#include "targets/CollectItems.h"
#include "targets/GoalMaker.h"
#include "targets/SolidBlock.h"

using namespace gumdrop;
using namespace gumdrop::level;
using engine::LogCapture;

namespace {

// One row of two columns, so the two cells agree with the field size check. The star2 value 777 is
// easy to recognise when it turns up as a goal's count, and no older target is named, so a level
// made from this text has no targetObject.
const char* kTwoCells = R"({"levelData": {"star2": 777, "fields": [
  {"maxRows": 1, "maxCols": 2, "levelSquares": [{"block": 1}, {"block": 4, "obstacle": 4}]}]}})";

// Level records build their goals with the goal classes, as in the game.
class Loading : public ::testing::Test {
 protected:
  // Connected again for each test because one test below sets the global maker to null; without
  // this the results would depend on the order of the tests.
  void SetUp() override { targets::ConnectGoalMaking(); }
};

// Copies the real goal catalogue into the temporary root, so a test only has to write the level
// and goal files it is about. A test that needs another catalogue overwrites the copy.
class LoadingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    targets::ConnectGoalMaking();
    data.CopyFromGameData("Levels/TargetEditorScriptable.json");
  }
  // A member, so it is built before SetUp runs and lives until the test ends. GoogleTest makes a
  // new fixture object for each test, which keeps files written by one test out of the next.
  support::TempDataRoot data;
};

}  // namespace

TEST_F(Loading, EveryShippedLevelLoadsForPlay) {
  engine::Resources::SetDataRoot(GUMDROP_TEST_DATA_DIR);
  // The loop below has the same 5 written into it, so adding a level asset stops here and reminds
  // the maintainer to extend both.
  ASSERT_EQ(LoadingManager::GetLastLevelNum(), 5);
  for (int n = 1; n <= 5; ++n) {
    // A new capture on each pass, so the counts at the end of the loop body concern this level
    // alone.
    LogCapture log;
    std::shared_ptr<LevelData> level = LoadingManager::LoadForPlay(n);
    ASSERT_NE(level, nullptr) << "level " << n;
    EXPECT_EQ(LevelData::THIS, level.get()) << "the play copy is the current level";
    EXPECT_EQ(level->levelNum, n);
    EXPECT_EQ(level->Name, "Level " + std::to_string(n));
    EXPECT_FALSE(level->fields.empty());
    EXPECT_FALSE(level->TargetCounters.empty()) << "level " << n;
    ASSERT_TRUE(level->target.has_value()) << "level " << n;
    ASSERT_NE(level->targetObject, nullptr) << "level " << n;
    // The live goal object is made from the older goal's name, so its class name has to agree with
    // the catalogue entry the level holds.
    EXPECT_EQ(level->targetObject->ClassName(), level->target->name);
    for (const FieldData& f : level->fields) {
      EXPECT_GT(f.layers, 0) << "fields are converted to layers on load";
      EXPECT_EQ(f.levelSquares.size(), static_cast<size_t>(f.maxRows * f.maxCols));
    }
    EXPECT_EQ(log.Count("can't be opened"), 0) << "level " << n;
    // This text belongs to the line logged for an older goal that finds no sub-goals, which the
    // SugarSquare test below provokes on purpose.
    EXPECT_EQ(log.Count("more than 0"), 0) << "every shipped level has its sub-goals";
  }
}

TEST_F(Loading, PlayCopyLeavesTheAssetAlone) {
  engine::Resources::SetDataRoot(GUMDROP_TEST_DATA_DIR);
  auto first = LoadingManager::LoadForPlay(2);
  ASSERT_NE(first, nullptr);
  // The edits reach three depths: a list inside a cell, a number in a field and a number in the
  // level. A copy that shared any of these with the cached asset would show the change in the
  // second load.
  first->fields[0].levelSquares[0].blocks.clear();
  first->fields[0].maxRows = 1;
  first->limit = 1;
  auto second = LoadingManager::LoadForPlay(2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->limit, 90);
  EXPECT_EQ(second->fields[0].maxRows, 9);
  EXPECT_FALSE(second->fields[0].levelSquares[0].blocks.empty());
  // Each play copy gets hash codes of its own, for the level and for its fields, so two copies of
  // the same level can be told apart.
  EXPECT_NE(first->hashCode, second->hashCode);
  EXPECT_NE(first->fields[0].hashCode, second->fields[0].hashCode);
  EXPECT_EQ(LevelData::THIS, second.get());
  // The first copy is still alive here, yet THIS becomes null and does not fall back to it:
  // releasing the current level clears the pointer.
  second.reset();
  EXPECT_EQ(LevelData::THIS, nullptr) << "THIS never dangles";
}

TEST_F(Loading, ShippedGoalsBecomeCounters) {
  engine::Resources::SetDataRoot(GUMDROP_TEST_DATA_DIR);
  auto level2 = LoadingManager::LoadForPlay(2);
  ASSERT_NE(level2, nullptr);
  // Block goals counted from the level start at 0 and stay; the stars goal asks for one star.
  ASSERT_EQ(level2->TargetCounters.size(), 3u);
  EXPECT_EQ(level2->TargetCounters[0]->GetTargetName(), "SolidBlock");
  EXPECT_EQ(level2->TargetCounters[0]->count, 0);
  EXPECT_EQ(level2->TargetCounters[0]->targetTemplate, "Blocks/SolidBlock");
  EXPECT_TRUE(level2->IsTargetByNameExist("Stars"));
  // Three counters exist but two are listed, so code that fills the panel must use this list and
  // not TargetCounters.
  EXPECT_EQ(level2->GetTargetContainersForUI().size(), 2u) << "the stars goal is not on the panel";
  EXPECT_EQ(level2->GetFirstTarget(true)->name, "SolidBlock");
  // The older goal object took its amount from the level's cells.
  auto* solid = dynamic_cast<targets::SolidBlock*>(level2->targetObject.get());
  // The cast gives null for another class, so this assertion checks which goal class was made as
  // well as that there is one.
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(solid->subTargetContainers.at(0).count, 6) << "cells with a solid block or obstacle";

  auto level5 = LoadingManager::LoadForPlay(5);
  ASSERT_NE(level5, nullptr);
  const auto& stars = *level5->TargetCounters.at(0);
  EXPECT_TRUE(stars.IsTargetStars());
  EXPECT_TRUE(stars.showScores);
  // Compared with the level's own star2 and not with a literal, so retuning the shipped level does
  // not break the test.
  EXPECT_EQ(stars.count, level5->star2) << "stars goal counted in score asks for star2";
  EXPECT_TRUE(level5->WaitForMoveOut());
  EXPECT_EQ(level5->GetTargetsByAction(CollectingTypes::Destroy).size(), 2u);
  ASSERT_NE(level5->TargetCounters[1]->extraObject, nullptr);
  EXPECT_EQ(level5->TargetCounters[1]->extraObject->path, "Sprites/Targets/candy_green");

  auto level1 = LoadingManager::LoadForPlay(1);
  ASSERT_NE(level1, nullptr);
  auto* collect = dynamic_cast<targets::CollectItems*>(level1->targetObject.get());
  ASSERT_NE(collect, nullptr);
  // The goal object holds the total over its sub-goals, while the sprites below still number two.
  EXPECT_EQ(collect->amount, 30) << "sum of the sub-goals";
  EXPECT_EQ(level1->GetTargetSprites().size(), 2u);
}

TEST_F(LoadingFixture, GoalDroppingRules) {
  data.Write("Levels/Level_1.json", kTwoCells);
  // CollectItems (hand-counted) with 0 is dropped; with 4 it stays; SolidBlock (from the level)
  // with 0 stays; the stars goal in score asks for star2.
  data.Write("Levels/Targets/TargetLevel1.json", R"({"targets": [
    {"targetType": {"type": 0}, "CountDrawer": {"count": 0}},
    {"targetType": {"type": 0}, "CountDrawer": {"count": 4}},
    {"targetType": {"type": 3}, "CountDrawer": {"count": 0}},
    {"targetType": {"type": 5}, "CountDrawer": {"count": 2}, "ShowTheScoreForStar": {"ShowTheScore": true}}]})");
  LogCapture log;
  // Four goals go in and three come out, so the indices shift: file entry 1 becomes counter 0,
  // entry 2 becomes counter 1 and entry 3 becomes counter 2.
  auto level = LoadingManager::LoadForPlay(1);
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->TargetCounters.size(), 3u);
  EXPECT_EQ(level->TargetCounters[0]->GetTargetName(), "CollectItems");
  EXPECT_EQ(level->TargetCounters[0]->count, 4);
  EXPECT_EQ(level->TargetCounters[1]->GetTargetName(), "SolidBlock");
  EXPECT_EQ(level->TargetCounters[1]->count, 0);
  // The file asks for 2, but ShowTheScore is set, so the count is replaced by star2 from
  // kTwoCells.
  EXPECT_EQ(level->TargetCounters[2]->count, 777);
  EXPECT_FALSE(level->targetObject) << "no older goal named, no goal object";

  // A block layer placed on the field adds to the goal about its kind.
  EXPECT_EQ(level->SetSquareTarget(nullptr, SquareTypes::SolidBlock, nullptr), nullptr);
  // The count rises from 0 to 1 although the other two arguments and the result are null: the
  // block kind alone decides which goal grows.
  EXPECT_EQ(level->TargetCounters[1]->count, 1);
  EXPECT_EQ(level->SetSquareTarget(nullptr, SquareTypes::SugarSquare, nullptr), nullptr);
  EXPECT_EQ(level->TargetCounters[1]->count, 1) << "no goal is about sugar";
  // The hand-counted goal still wants 4, so the level as a whole stays open.
  EXPECT_FALSE(level->IsTotalTargetReached());
}

TEST_F(LoadingFixture, OlderGoalWithoutSubGoalsLogsAndGoesOn) {
  // The level names an older goal but has no subTargetsContainers, which is what brings on the
  // logged line.
  data.Write("Levels/Level_1.json", R"({"levelData": {"target": {"name": "SugarSquare"}, "fields": [
    {"maxRows": 1, "maxCols": 1, "levelSquares": [{"block": 2}]}]}})");
  data.Write("Levels/Targets/TargetLevel1.json", R"({"targets": []})");
  LogCapture log;
  auto level = LoadingManager::LoadForPlay(1);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(log.Count("set SugarSquare more than 0"), 1);
  // The missing sub-goals are reported but do not stop the load, and the goal object is still
  // made.
  ASSERT_NE(level->targetObject, nullptr);
  EXPECT_TRUE(level->TargetCounters.empty());
  // With no counters there is nothing to wait for, so the total counts as reached from the start;
  // the older goal object does not hold the level open.
  EXPECT_TRUE(level->IsTotalTargetReached()) << "no goals left open";
}

TEST_F(LoadingFixture, TargetNamedLikeNoGoalClassLeavesNoGoalObject) {
  // Replaces the catalogue that SetUp copied. Chocolate is now a known entry, so the level keeps
  // its target, but no goal class has that name and only the live object is left out.
  data.Write("Levels/TargetEditorScriptable.json",
             R"({"targets": [{"name": "Chocolate"}, {"name": "CollectItems"}]})");
  data.Write("Levels/Level_1.json", R"({"levelData": {"target": {"name": "Chocolate"},
    "subTargetsContainers": [{"count": 1}], "fields": [
    {"maxRows": 1, "maxCols": 1, "levelSquares": [{"block": 1}]}]}})");
  data.Write("Levels/Targets/TargetLevel1.json", R"({"targets": []})");
  auto level = LoadingManager::LoadForPlay(1);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->target->name, "Chocolate");
  EXPECT_EQ(level->targetObject, nullptr);
}

TEST_F(LoadingFixture, OlderListServesLevelsWithoutTheirOwnAsset) {
  // The limits 11, 22 and 33 differ so that the result shows which source served the level. The
  // list counts from 0 and levels from 1, so level 1 takes the first entry with limit 11.
  data.Write("Levels/LevelScriptable.json", R"({"levels": [
    {"limit": 11, "fields": [{"maxRows": 1, "maxCols": 1, "levelSquares": [{"block": 1}]}]},
    {"limit": 22, "fields": [{"maxRows": 1, "maxCols": 1, "levelSquares": [{"block": 1}]}]}]})");
  // Level 2 now exists both here and in the list, which lets the check further down decide which
  // one wins.
  data.Write("Levels/Level_2.json", R"({"levelData": {"limit": 33, "fields": [
    {"maxRows": 1, "maxCols": 1, "levelSquares": [{"block": 1}]}]}})");
  for (int n : {1, 2})
    data.Write("Levels/Targets/TargetLevel" + std::to_string(n) + ".json", R"({"targets": []})");
  auto one = LoadingManager::LoadForPlay(1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->limit, 11);
  EXPECT_EQ(one->levelNum, 1);
  auto two = LoadingManager::LoadForPlay(2);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->limit, 33) << "the level's own asset comes first";
  LogCapture log;
  EXPECT_EQ(LoadingManager::LoadForPlay(3), nullptr) << "beyond the list";
  EXPECT_EQ(log.Count("level 3 can't be opened"), 1);
  // The one separate asset is Level_2.json, yet the answer is 1: it is neither the highest level
  // number, 2, nor the length of the older list, also 2.
  EXPECT_EQ(LoadingManager::GetLastLevelNum(), 1);
}

TEST_F(LoadingFixture, BrokenOrMissingAssetsRefuseTheLevelWithOneLine) {
  struct Case {
    const char* what;
    const char* level;  // null: no level file
    const char* goals;  // null: no goal file
    const char* named;  // the file the log line must name
  };
  // Each case spoils or omits one file and keeps the others valid, so the refusal has a single
  // cause. In the size case, for example, a 3 x 3 field needs 9 cells and is given 1.
  const Case cases[] = {
      {"no level", nullptr, R"({"targets": []})", "Levels/Level_1.json"},
      {"level not JSON", "{\"levelData\": ", R"({"targets": []})", "Levels/Level_1.json"},
      {"field size wrong",
       R"({"levelData": {"fields": [{"maxRows": 3, "maxCols": 3, "levelSquares": [{}]}]}})",
       R"({"targets": []})", "Levels/Level_1.json"},
      {"no fields", R"({"levelData": {"fields": []}})", R"({"targets": []})",
       "Levels/Level_1.json"},
      {"more colours than the items come in",
       R"({"levelData": {"colorLimit": 7, "fields": [{"maxRows": 1, "maxCols": 1, "levelSquares": [{}]}]}})",
       R"({"targets": []})",
       "Levels/Level_1.json: levelData.colorLimit: value 7 is out of range (from 1 to 6)"},
      // A 9 x 9 grid matches the 81 cells a field starts with, so these reach the cells' checks.
      {"cells a text",
       R"({"levelData": {"fields": [{"maxRows": 9, "maxCols": 9, "levelSquares": "x"}]}})",
       R"({"targets": []})", "Levels/Level_1.json"},
      {"cells an object",
       R"({"levelData": {"fields": [{"maxRows": 9, "maxCols": 9, "levelSquares": {}}]}})",
       R"({"targets": []})", "Levels/Level_1.json"},
      {"cells null",
       R"({"levelData": {"fields": [{"maxRows": 9, "maxCols": 9, "levelSquares": null}]}})",
       R"({"targets": []})", "Levels/Level_1.json"},
      {"no goals", kTwoCells, nullptr, "Levels/Targets/TargetLevel1.json"},
      {"goals broken", kTwoCells, R"({"targets": [{"targetType": {"type": "x"}}]})",
       "Levels/Targets/TargetLevel1.json"},
      {"goal kind outside the catalogue", kTwoCells,
       R"({"targets": [{"targetType": {"type": 6}}]})", "Levels/Targets/TargetLevel1.json"},
  };
  for (const Case& c : cases) {
    // A fresh root for each case; with a shared one, a file left by an earlier case would stand in
    // for one that this case means to be missing.
    support::TempDataRoot root;
    root.CopyFromGameData("Levels/TargetEditorScriptable.json");
    if (c.level) root.Write("Levels/Level_1.json", c.level);
    if (c.goals) root.Write("Levels/Targets/TargetLevel1.json", c.goals);
    LogCapture log;
    EXPECT_EQ(LoadingManager::LoadForPlay(1), nullptr) << c.what;
    int lines = 0;
    // Only the Level category is counted, because the resource store may add a line of its own
    // about the same file.
    for (const auto& l : log.Lines())
      if (l.category == "Level") {
        ++lines;
        // The text looked for is a bare path in most cases, but the colour case gives the whole
        // message, including the field's path and the allowed range.
        EXPECT_NE(l.text.find(c.named), std::string::npos) << c.what << ": " << l.text;
      }
    EXPECT_EQ(lines, 1) << c.what;
    // A refused load must not leave a half-built level behind as the current one.
    EXPECT_EQ(LevelData::THIS, nullptr) << c.what;
  }
}

TEST_F(LoadingFixture, WithoutTheGoalClassesConnectedNoLevelIsOpened) {
  // A World where nothing makes the live goals can't play a level: it is refused with a line
  // naming the goal file, rather than played without its goals.
  level::GoalMaking::Maker = nullptr;
  // The level and goal files are valid and SetUp supplied the catalogue, so the unconnected maker
  // is the only reason left to refuse.
  data.Write("Levels/Level_1.json", kTwoCells);
  data.Write("Levels/Targets/TargetLevel1.json", R"({"targets": []})");
  LogCapture log;
  std::string why;
  EXPECT_EQ(LoadingManager::LoadForPlay(1, &why), nullptr);
  EXPECT_NE(why.find("Levels/Targets/TargetLevel1.json"), std::string::npos) << why;
  EXPECT_NE(why.find("no goal maker is connected"), std::string::npos) << why;
  EXPECT_EQ(LevelData::THIS, nullptr);
  // The same files load once the maker is back, which shows that the refusal was not remembered.
  targets::ConnectGoalMaking();
  EXPECT_NE(LoadingManager::LoadForPlay(1, &why), nullptr) << why;
}

TEST_F(LoadingFixture, FieldWithoutCellsKeepsItsDefaultCells) {
  // Every field of a level may be left out; a 9 x 9 field's cells then are the 81 it starts with.
  data.Write("Levels/Level_1.json", R"({"levelData": {"fields": [{"maxRows": 9, "maxCols": 9}]}})");
  data.Write("Levels/Targets/TargetLevel1.json", R"({"targets": []})");
  std::shared_ptr<LevelData> level = LoadingManager::LoadForPlay(1);
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->fields.size(), 1u);
  // The default 81 cells pass the size check because 9 * 9 is 81.
  EXPECT_EQ(level->fields[0].levelSquares.size(), 81u);
}

// Runs on Loading and not on LoadingFixture, whose SetUp would put the catalogue in place.
TEST_F(Loading, MissingCatalogueRefusesTheLevel) {
  support::TempDataRoot root;
  root.Write("Levels/Level_1.json", kTwoCells);
  root.Write("Levels/Targets/TargetLevel1.json", R"({"targets": []})");
  LogCapture log;
  EXPECT_EQ(LoadingManager::LoadForPlay(1), nullptr);
  EXPECT_EQ(log.Count("Levels/TargetEditorScriptable.json"), 2)
      << "the store's own line and the level's refusal";
  EXPECT_EQ(log.Count("level 1 can't be opened"), 1);
}

TEST_F(LoadingFixture, DeepCopyTakesTheGoalKindFromTheCatalogue) {
  // Built by hand instead of loaded. It is already THIS before any copy is made, which the check
  // after DeepCopy relies on.
  LevelData source(false, 4);
  source.target = targets::TargetContainer{};
  source.target->name = "SolidBlock";  // only the name: the rest comes from the catalogue
  source.AddNewField();
  source.subTargetsContainers.emplace_back("Blocks/SolidBlock", 0, "");
  auto copy = source.DeepCopy(9);
  ASSERT_TRUE(copy->target.has_value());
  EXPECT_EQ(copy->target->setCount, SetCount::FromLevel) << "from the catalogue entry";
  EXPECT_EQ(copy->target->templates, (std::vector<std::string>{"Blocks/SolidBlock"}));
  EXPECT_EQ(copy->levelNum, 9);
  EXPECT_EQ(copy->Name, "Level 9");
  ASSERT_NE(copy->targetObject, nullptr);
  EXPECT_STREQ(copy->targetObject->ClassName(), "SolidBlock");
  EXPECT_EQ(LevelData::THIS, &source) << "a plain copy does not become THIS";
  // The play variant does take over THIS. The pointer has to be kept in a variable, since THIS is
  // cleared when the current level is released.
  auto play = source.DeepCopyForPlay(9);
  EXPECT_EQ(LevelData::THIS, play.get());

  // The source still holds a filled-in target, but the copy looks the name up again and drops the
  // goal when the search fails; it does not carry the old data over.
  source.target->name = "Unknown";
  auto orphan = source.DeepCopy(1);
  EXPECT_FALSE(orphan->target.has_value()) << "no catalogue entry of that name";
}

TEST_F(LoadingFixture, OlderSingleGoalEditing) {
  LevelData level(false, 1);
  ASSERT_EQ(level.GetTargetsNames().size(), 6u);
  // This call changes the level: with no goal chosen it selects the first kind, which is why the
  // next line can read target without setting it.
  EXPECT_EQ(level.GetTargetIndex(), 0) << "no goal chosen: the first kind is taken";
  EXPECT_EQ(level.target->name, "CollectItems");
  // Choosing a kind replaces everything that depends on it: the index, the catalogue entry, the
  // live object and the sub-goals. SolidBlock has one template, so one sub-goal results.
  level.SetTarget(3);
  EXPECT_EQ(level.targetIndex, 3);
  EXPECT_EQ(level.target->name, "SolidBlock");
  EXPECT_STREQ(level.targetObject->ClassName(), "SolidBlock");
  ASSERT_EQ(level.subTargetsContainers.size(), 1u);
  EXPECT_EQ(level.subTargetsContainers[0].targetTemplate, "Blocks/SolidBlock");
  EXPECT_EQ(level.GetSubTargetNames(), (std::vector<std::string>{"SolidBlock"}));
  level.SetTarget(-5);
  EXPECT_EQ(level.targetIndex, 0) << "clamped to the first kind";
  // The two ends behave differently: -5 is raised to 0, while 99 is not lowered to the last kind
  // but clears the goal.
  level.SetTarget(99);
  EXPECT_FALSE(level.target.has_value()) << "outside the catalogue: no goal, no crash";
  // The search by name goes through the catalogue, so it works even now that no goal is chosen,
  // and it reports an unknown name as -1.
  EXPECT_EQ(level.GetTargetIndex("Stars"), 5);
  EXPECT_EQ(level.GetTargetIndex("Nothing"), -1);
}
