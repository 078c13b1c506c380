/*
 * Holds the level checker's problem lines against sound and broken data folders, and the JSON
 * schemas against the enumerations in the code. The tests on made-up data start from
 * WriteSoundFolder, which must give no problems on its own, so that the lines CheckFolder returns
 * after a change come from that change. CheckFolder cuts the temporary folder's name from the
 * lines, which lets a test compare them as whole texts. The tests on shipped data and on the
 * schemas read the folder named by GUMDROP_TEST_DATA_DIR and write nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LevelChecker.h"
#include "gumdrop/engine/Resources.h"
#include "level/LevelData.h"
#include "level/Vocabulary.h"
#include "support/TempDataRoot.h"

namespace fs = std::filesystem;
using gumdrop::support::TempDataRoot;
using gumdrop::tools::LevelChecker;

namespace {

const char* kLevel = R"({"levelData": {"fields": [{"maxRows": 1, "maxCols": 2,
  "levelSquares": [{"block": 1}, {"block": 1}]}]}})";
const char* kGoals = R"({"targets": [{"targetType": {"type": 0}, "CountDrawer": {"count": 3},
  "sprites": [{"icon": "Sprites/Targets/candy_red"}]}]})";

// A sound data folder of one level; each case then overwrites one file.
void WriteSoundFolder(TempDataRoot& root) {
  // The catalogue is the game's own, so the lists below must cover the pictures its goals name;
  // one that is not copied would show up as an extra problem.
  root.CopyFromGameData("Levels/TargetEditorScriptable.json");
  for (const char* s : {"candy_red", "candy_green", "candy_blue", "candy_yellow", "ingredient_01",
                        "ingredient_02", "jelly", "solid", "sugar", "star"})
    root.CopyFromGameData(std::string("Sprites/Targets/") + s + ".svg");
  // The catalogue's goals also name the pictures the counted objects show on the field.
  for (const char* s :
       {"candy_0", "candy_1", "candy_2", "candy_3", "ingredient_01", "ingredient_02"})
    root.CopyFromGameData(std::string("Sprites/Items/") + s + ".svg");
  root.Write("Levels/Level_1.json", kLevel);
  // Level_1 without TargetLevel1 is itself a problem, so both are written.
  root.Write("Levels/Targets/TargetLevel1.json", kGoals);
}

std::vector<std::string> CheckFolder(const TempDataRoot& root) {
  LevelChecker checker;
  std::vector<std::string> lines = checker.Check({root.path().string()});
  // Print names relative to the folder, as the cases are written.
  std::string prefix = root.path().string() + "/";
  // Only a prefix at the very start is cut; a line that begins otherwise stays whole.
  for (std::string& l : lines)
    if (l.rfind(prefix, 0) == 0) l = l.substr(prefix.size());
  return lines;
}

}  // namespace

TEST(LevelChecker, ShippedDataIsSound) {
  LevelChecker checker;
  std::vector<std::string> problems = checker.Check({GUMDROP_TEST_DATA_DIR});
  // The message is built only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  // Catches a pass that comes from skipping files. The number has to follow when shipped level or
  // goal assets are added or removed.
  EXPECT_EQ(checker.FilesChecked(), 11);
}

TEST(LevelChecker, SoundFixtureFolderIsSound) {
  TempDataRoot root;
  WriteSoundFolder(root);
  // The baseline for the cases below: a line here would turn up in their results too.
  EXPECT_EQ(CheckFolder(root), std::vector<std::string>{});
}

TEST(LevelChecker, EachProblemIsReportedOnceWithItsPath) {
  struct Case {
    // Names a file of the sound folder to replace, or a new one to add, such as
    // Levels/Level_7.json.
    const char* file;
    const char* text;
    // The complete expected output, in order; a mistake that set off further lines would fail the
    // case.
    std::vector<std::string> lines;
  };
  // Some of the limits, worked out: 5000000000 does not fit a 32-bit integer, whose largest value
  // is 2147483647. The link (0, 1) means column 0, row 1, and a 1 x 1 field has only row 0. With
  // six goal kinds the types run from 0 to 5, so 6 is the first bad one. In LevelScriptable the
  // level number is the index plus one: levels[0] finds TargetLevel1, while levels[1] is level 2
  // and has no goals. A null list gives two lines, one for the null and one for the missing field.
  const std::vector<Case> cases = {
      {"Levels/Level_1.json",
       R"({"levelData": {"limit": "many", "fields": [{"maxRows": 1, "maxCols": 1, "levelSquares": [{}]}]}})",
       {"Levels/Level_1.json: levelData.limit: expected an integer, found a text"}},
      {"Levels/Level_1.json",
       R"({"levelData": {"limit": 5000000000, "fields": [{"maxRows": 1, "maxCols": 1, "levelSquares": [{}]}]}})",
       {"Levels/Level_1.json: levelData.limit: value 5000000000 is out of range"}},
      {"Levels/Level_1.json",
       R"({"levelData": {"fields": [{"maxRows": 1, "maxCols": 1, "levelSquares": [{"direction": [0, -1, 5]}]}]}})",
       {"Levels/Level_1.json: levelData.fields[0].levelSquares[0].direction: expected 2 to 2 "
        "numbers, found [0,-1,5]"}},
      {"Levels/Level_1.json",
       R"({"levelData": {"fields": [{"maxRows": 2, "maxCols": 1, "levelSquares": [{}, {"spawners": [{"SpawnPersentage": 1.5, "SpawnersType": 9}]}]}]}})",
       {"Levels/Level_1.json: levelData.fields[0].levelSquares[1].spawners[0].SpawnPersentage: "
        "value 1.5 is out of range (from 0 to 1)",
        "Levels/Level_1.json: levelData.fields[0].levelSquares[1].spawners[0].SpawnersType: value "
        "9 is not a known member"}},
      {"Levels/Level_1.json",
       R"({"levelData": {"fields": [{"maxRows": 1, "maxCols": 1, "levelSquares": [{"teleportCoordinatesLinkedBack": [0, 1]}]}]}})",
       {"Levels/Level_1.json: levelData.fields[0].levelSquares[0].teleportCoordinatesLinkedBack: "
        "(0, 1) is outside the 1 x 1 field (columns x rows)"}},
      {"Levels/Level_1.json",
       R"({"levelData": {"fields": [{"maxRows": 1, "maxCols": 1, "levelSquares": [{"item": {"TargetMarmaladePositions": [[3, 3]]}}]}]}})",
       {"Levels/Level_1.json: "
        "levelData.fields[0].levelSquares[0].item.TargetMarmaladePositions[0]: (3, 3) is outside "
        "the field"}},
      {"Levels/Level_1.json",
       R"({"levelData": {"fields": [{"maxRows": 1, "maxCols": 1, "levelSquares": [{"blockLayer": 21, "obstacleLayer": -1}]}]}})",
       {"Levels/Level_1.json: levelData.fields[0].levelSquares[0].blockLayer: value 21 is out of "
        "range (from 0 to 20)",
        "Levels/Level_1.json: levelData.fields[0].levelSquares[0].obstacleLayer: value -1 is out "
        "of range (from 0 to 20)"}},
      {"Levels/Level_1.json",
       R"({"levelData": {"colorLimit": 1000000, "fields": [{"maxRows": 1, "maxCols": 1, "levelSquares": [{}]}]}})",
       {"Levels/Level_1.json: levelData.colorLimit: value 1000000 is out of range (from 1 to 6)"}},
      {"Levels/Level_1.json",
       R"({"levelData": {"colorLimit": 0, "fields": [{"maxRows": 1, "maxCols": 1, "levelSquares": [{}]}]}})",
       {"Levels/Level_1.json: levelData.colorLimit: value 0 is out of range (from 1 to 6)"}},
      {"Levels/Level_1.json",
       R"({"levelData": {"currentSublevelIndex": 1, "fields": [{"maxRows": 1, "maxCols": 1, "levelSquares": [{}]}]}})",
       {"Levels/Level_1.json: levelData.currentSublevelIndex: value 1 is not a field of the level "
        "(it has 1)"}},
      {"Levels/Level_1.json",
       R"({"levelData": {"ingrCountTarget": [1, -1], "fields": [{"maxRows": 1, "maxCols": 1, "levelSquares": [{}]}]}})",
       {"Levels/Level_1.json: levelData.ingrCountTarget[1]: a required count can't be negative"}},
      {"Levels/Level_1.json",
       R"({"levelData": {"fields": null}})",
       {"Levels/Level_1.json: levelData.fields: null is not allowed; leave the field out for its "
        "default",
        "Levels/Level_1.json: levelData.fields: is missing"}},
      {"Levels/Level_1.json",
       R"({"levelData": {"fields": [{"maxRows": 0, "maxCols": 0, "levelSquares": []}]}})",
       {"Levels/Level_1.json: levelData.fields[0].levelSquares: a field needs at least one cell"}},
      {"Levels/Level_1.json",
       R"({"levelData": {"target": {"name": "Sweets"}, "fields": [{"maxRows": 1, "maxCols": 1, "levelSquares": [{}]}]}})",
       {"Levels/Level_1.json: levelData.target.name: no goal kind named \"Sweets\" in the "
        "catalogue"}},
      {"Levels/Level_1.json",
       R"({"levelData": {"fields": [{"maxRows": 1, "maxCols": 1, "levelSquares": [{"item": {"Item": "/etc/passwd"}}]}]}})",
       {"Levels/Level_1.json: levelData.fields[0].levelSquares[0].item.Item: resource path "
        "\"/etc/passwd\" is absolute"}},
      {"Levels/Level_1.json",
       R"([1, 2])",
       {"Levels/Level_1.json: (root): expected an object, found an array"}},
      {"Levels/Level_1.json",
       R"({"levelData": {"subTargetsContainers": [{"extraObjects": ["Sprites/Targets/star", ""]}], "fields": [{"maxRows": 1, "maxCols": 1, "levelSquares": [{}]}]}})",
       {"Levels/Level_1.json: levelData.subTargetsContainers[0].extraObjects[1]: empty resource "
        "path"}},
      {"Levels/Targets/TargetLevel1.json",
       R"({"targets": [{"targetType": {"type": 6}}]})",
       {"Levels/Targets/TargetLevel1.json: targets[0].targetType.type: value 6 names no goal kind "
        "(the catalogue has 6)"}},
      {"Levels/Targets/TargetLevel1.json",
       R"({"targets": [{"sprites": [{"uiSprite": true}]}]})",
       {"Levels/Targets/TargetLevel1.json: targets[0].targetType: is missing",
        "Levels/Targets/TargetLevel1.json: targets[0].sprites[0].icon: is missing"}},
      {"Levels/Targets/TargetLevel1.json",
       R"({"targets": [{"targetType": {"type": 1}, "sprites": [{"icon": "Sprites/Targets/nothing"}]}]})",
       {"Levels/Targets/TargetLevel1.json: targets[0].sprites[0].icon: \"Sprites/Targets/nothing\" "
        "names no sprite (no .svg or .png in the data folder)"}},
      {"Levels/TargetEditorScriptable.json",
       R"({"targets": [{"name": "Stars", "setCount": 2, "templates": ["Blocks/x:y"]}, {"name": "Stars"}, {"name": "Gum"}]})",
       {"Levels/TargetEditorScriptable.json: targets[0].setCount: value 2 is not a known member",
        "Levels/TargetEditorScriptable.json: targets[0].templates[0]: resource path \"Blocks/x:y\" "
        "holds a character not allowed",
        "Levels/TargetEditorScriptable.json: targets[1].name: \"Stars\" is already used by an "
        "earlier entry",
        "Levels/TargetEditorScriptable.json: targets[2].name: \"Gum\" names no goal class",
        // The goals can't be checked against a broken catalogue; that is said once per goal.
        "Levels/Targets/TargetLevel1.json: targets[0].targetType.type: can't be checked: "
        "Levels/TargetEditorScriptable.json is missing or broken"}},
      {"Levels/Targets/TargetLevel1.json",
       "not json",
       {"Levels/Targets/TargetLevel1.json: (root): not valid JSON"}},
      {"Levels/Level_7.json",
       kLevel,
       {"Levels/Level_7.json: (root): level 7 has no goals (Levels/Targets/TargetLevel7.json is "
        "missing)"}},
      {"Levels/LevelScriptable.json",
       R"({"levels": [{"fields": [{"maxRows": 1, "maxCols": 1, "levelSquares": [{}]}]}, {"fields": [{"maxRows": 1, "maxCols": 1, "levelSquares": [{}]}]}]})",
       {"Levels/LevelScriptable.json: levels[1]: level 2 has no goals "
        "(Levels/Targets/TargetLevel2.json is missing)"}},
      {"Levels/Level_01.json",
       "{}",
       {"Levels/Level_01.json: (root): not a level or goal asset (expected Levels/Level_<n>, "
        "Levels/LevelScriptable, Levels/TargetEditorScriptable or Levels/Targets/TargetLevel<n>)"}},
  };
  for (const Case& c : cases) {
    TempDataRoot root;
    WriteSoundFolder(root);
    root.Write(c.file, c.text);
    // The case's text is printed on failure, since many cases share the name Level_1.json.
    EXPECT_EQ(CheckFolder(root), c.lines) << c.text;
  }
}

TEST(LevelChecker, TemplatesAreCheckedOnceTheirFolderExists) {
  TempDataRoot root;
  WriteSoundFolder(root);
  root.Write("Levels/Level_1.json", R"({"levelData": {"fields": [{"maxRows": 1, "maxCols": 1,
    "levelSquares": [{"block": 1, "item": {"Item": "Items/Candy"}}]}]}})");
  EXPECT_EQ(CheckFolder(root), std::vector<std::string>{}) << "no Items folder yet";
  // Writing this file creates the Items folder, and from here on references into it are checked.
  // Both goal templates must be there, or the catalogue's goals would add lines to the expected
  // one.
  root.Write("Items/Item.json", "{}");  // the goal kinds' templates
  root.Write("Items/Ingredient.json", "{}");
  EXPECT_EQ(CheckFolder(root),
            std::vector<std::string>{"Levels/Level_1.json: levelData.fields[0].levelSquares[0]."
                                     "item.Item: \"Items/Candy\" names no object template in the "
                                     "data folder"});
  // An empty object will do: here only the template's presence counts.
  root.Write("Items/Candy.json", "{}");
  EXPECT_EQ(CheckFolder(root), std::vector<std::string>{});
}

TEST(LevelChecker, NothingOutsideTheDataFolderIsRead) {
  TempDataRoot root;
  WriteSoundFolder(root);
  // A second temporary folder plays the place outside. It is made after root and destroyed before
  // it, so each destructor puts back the data root its constructor found. While it lives the store
  // reads from it, but CheckFolder passes root's path.
  TempDataRoot outside;
  outside.Write("secret.svg", "<svg width=\"1\" height=\"1\"/>");
  fs::create_directories(root.path() / "Sprites/Linked");
  // Both links have names and places that would do for an asset; only the files they point to lie
  // elsewhere, so the name alone must not decide.
  fs::create_symlink(outside.path() / "secret.svg", root.path() / "Sprites/Linked/secret.svg");
  // Level 2 has no goals either, but the result holds no line for that: a level file from outside
  // is expected to give a single line.
  fs::create_symlink(outside.path() / "manifest.json", root.path() / "Levels/Level_2.json");
  // The icon leads to the linked sprite, so a file reached through a reference is covered as well
  // as one found in the folder.
  root.Write(
      "Levels/Targets/TargetLevel1.json",
      R"({"targets": [{"targetType": {"type": 0}, "sprites": [{"icon": "Sprites/Linked/secret"}]}]})");
  std::vector<std::string> lines = CheckFolder(root);
  // The lines are read by index below, so the test must stop here if there are fewer.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Levels/Level_2.json: (root): lies outside the data folder"),
            std::string::npos)
      << lines[0];
  EXPECT_EQ(lines[1],
            "Levels/Targets/TargetLevel1.json: targets[0].sprites[0].icon: "
            "\"Sprites/Linked/secret\" names no sprite (no .svg or .png in the data folder)");

  LevelChecker checker;
  // A path that does not exist must give a problem line; an empty result would look like a pass.
  EXPECT_EQ(checker.Check({"/definitely/not/here"}),
            std::vector<std::string>{"/definitely/not/here: (root): no such file or folder"});
  // The parent holds both temporary folders, yet it is expected to give one line for the path as a
  // whole.
  auto loose = checker.Check({(outside.path().parent_path()).string()});
  ASSERT_EQ(loose.size(), 1u);
  EXPECT_NE(loose[0].find("not inside a data folder"), std::string::npos) << loose[0];
}

// The schemas are the written contract of the asset formats; their enumerations must be the ones
// the loaders accept.
TEST(LevelChecker, SchemasAgreeWithTheLoaders) {
  const fs::path dir = fs::path(GUMDROP_TEST_DATA_DIR) / "schema";
  // Opens the schema directly, without the resource store. Exceptions are off in the parser, so a
  // missing file (an empty text) or broken JSON comes back as a discarded value for the caller to
  // test.
  auto read = [&](const char* name) {
    std::ifstream in(dir / name);
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str(), nullptr, false);
  };
  for (const char* name :
       {"level.schema.json", "level-list.schema.json", "goal-catalogue.schema.json",
        "level-goals.schema.json", "level-records.schema.json"}) {
    nlohmann::json s = read(name);
    // Has to stop the test: value() throws on a discarded document, as it needs an object.
    ASSERT_FALSE(s.is_discarded()) << name;
    EXPECT_EQ(s.value("$schema", ""), "https://json-schema.org/draft/2020-12/schema") << name;
  }
  // Copied out of the temporary document. The lookups below use the non-const operator[], which
  // adds a null for an absent key; a missing enumeration thus gives an empty list and a failed
  // comparison, not an exception.
  nlohmann::json defs = read("level-records.schema.json")["$defs"];
  auto values = [&](const char* def) {
    std::vector<int64_t> v;
    for (const auto& e : defs[def]["enum"]) v.push_back(e.get<int64_t>());
    // Sorted here and in expected(), so the schema's order is free, but a missing, extra or
    // doubled number still fails.
    std::sort(v.begin(), v.end());
    return v;
  };
  auto expected = [](auto table) {
    std::vector<int64_t> v;
    for (const auto& m : table) v.push_back(static_cast<int64_t>(m.value));
    std::sort(v.begin(), v.end());
    return v;
  };
  using namespace gumdrop::level;
  // A member added to one of these enumerations needs its number in the schema too, or its
  // comparison fails.
  EXPECT_EQ(values("ItemsTypes"), expected(EnumTable<ItemsTypes>::kMembers));
  EXPECT_EQ(values("SquareTypes"), expected(EnumTable<SquareTypes>::kMembers));
  EXPECT_EQ(values("Spawners"), expected(EnumTable<Spawners>::kMembers));
  EXPECT_EQ(values("RotationType"), expected(EnumTable<RotationType>::kMembers));
  EXPECT_EQ(values("LIMIT"), expected(EnumTable<LIMIT>::kMembers));
  EXPECT_EQ(values("CollectingTypes"), expected(EnumTable<CollectingTypes>::kMembers));
  EXPECT_EQ(values("SetCount"), expected(EnumTable<SetCount>::kMembers));
  // The same bound as in the cases above, where blockLayer 21 is refused with the range 0 to 20.
  EXPECT_EQ(defs["SquareBlocks"]["properties"]["blockLayer"]["maximum"], 20);
  EXPECT_EQ(defs["LevelData"]["properties"]["colorLimit"]["minimum"], 1);
  // Tied to the constant, so changing kMaxColors without the schema fails.
  EXPECT_EQ(defs["LevelData"]["properties"]["colorLimit"]["maximum"], LevelData::kMaxColors);

  // The interface templates name booster kinds as the booster buttons and the shop read them.
  nlohmann::json ui = read("interface-template.schema.json");
  ASSERT_FALSE(ui.is_discarded());
  EXPECT_EQ(ui.value("$schema", ""), "https://json-schema.org/draft/2020-12/schema");
  std::vector<std::string> kinds, named;
  for (const auto& e : ui["$defs"]["boostType"]["enum"]) named.push_back(e.get<std::string>());
  // None is a member of the enumeration, but not a name the schema may list.
  for (const auto& m : EnumTable<BoostType>::kMembers)
    if (m.value != BoostType::None) kinds.emplace_back(m.name);
  // Compared unsorted, unlike the numbers above: the schema must list the names in the order of
  // the table.
  EXPECT_EQ(named, kinds);
}
