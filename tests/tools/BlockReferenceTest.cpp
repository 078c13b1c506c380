/*
 * Checks that a level's block kinds are held against the templates in the Blocks folder. The test
 * builds a data folder with two templates left out, expects a line for each place that names one
 * of them, then adds both and expects no line. CheckLevels makes a new checker on each call, so
 * the second result owes nothing to the first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelChecker.h"
#include "support/TempDataRoot.h"

using gumdrop::support::TempDataRoot;
using gumdrop::tools::LevelChecker;

namespace {

std::vector<std::string> CheckLevels(const TempDataRoot& root) {
  LevelChecker checker;
  // Only the Levels folder is passed, yet references are looked up in the data folder around it.
  std::vector<std::string> lines = checker.Check({(root.path() / "Levels").string()});
  // The temporary folder's name changes from run to run, so it is cut from the lines.
  std::string prefix = root.path().string() + "/";
  for (std::string& l : lines)
    if (l.rfind(prefix, 0) == 0) l = l.substr(prefix.size());
  return lines;
}

}  // namespace

// Every block kind a level places is stacked from "Blocks/<kind>": once the Blocks folder
// exists, a kind without its template is reported where the level names it.
TEST(LevelChecker, BlockKindsOfALevelNeedTheirTemplates) {
  TempDataRoot root;
  root.CopyFromGameData("Levels/TargetEditorScriptable.json");
  for (const char* s : {"candy_red", "candy_green", "candy_blue", "candy_yellow", "ingredient_01",
                        "ingredient_02", "jelly", "solid", "sugar", "star"})
    root.CopyFromGameData(std::string("Sprites/Targets/") + s + ".svg");
  for (const char* s :
       {"candy_0", "candy_1", "candy_2", "candy_3", "ingredient_01", "ingredient_02"})
    root.CopyFromGameData(std::string("Sprites/Items/") + s + ".svg");
  root.Write("Levels/Targets/TargetLevel1.json",
             R"({"targets": [{"targetType": {"type": 0}, "CountDrawer": {"count": 3}}]})");
  // Square 0 has obstacle 4 and needs Blocks/SolidBlock; square 1 stacks kind 10 on kind 1 and
  // needs Blocks/Marshmello; square 2 with block 6 needs none.
  root.Write("Levels/Level_1.json", R"({"levelData": {"fields": [{"maxRows": 1, "maxCols": 3,
    "levelSquares": [{"block": 1, "obstacle": 4},
                     {"block": 1, "blocks": [{"squareType": 1}, {"squareType": 10}]},
                     {"block": 6}]}]}})");
  for (const char* t :
       {"Items/Item", "Items/Ingredient", "Blocks/JellyBlock", "Blocks/SugarSquare"})
    root.Write(std::string(t) + ".json", "{}");
  // SolidBlock appears twice, once for the level and once for a goal of the catalogue.
  EXPECT_EQ(
      CheckLevels(root),
      (std::vector<std::string>{
          "Levels/Level_1.json: levelData.fields[0].levelSquares[0].obstacle: "
          "\"Blocks/SolidBlock\" names no object template in the data folder",
          "Levels/Level_1.json: levelData.fields[0].levelSquares[1].blocks[1].squareType: "
          "\"Blocks/Marshmello\" names no object template in the data folder",
          "Levels/TargetEditorScriptable.json: targets[3].templates[0]: \"Blocks/SolidBlock\" "
          "names no object template in the data folder"}))
      << "empty squares and holes need no template";
  root.Write("Blocks/SolidBlock.json", "{}");
  root.Write("Blocks/Marshmello.json", "{}");
  EXPECT_EQ(CheckLevels(root), std::vector<std::string>{});
}
