/*
 * Runs the asset checker over small data folders written for each test and compares the problems
 * it returns. One test expects a folder of sound assets to pass; the others break assets on
 * purpose and look for the file and field of the mistake in the lines. The TempDataRoot that made
 * a folder must stay alive until the check is done, since its destructor deletes the files.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AssetChecker.h"
#include "support/TempDataRoot.h"

using gumdrop::support::TempDataRoot;
using gumdrop::tools::AssetChecker;

namespace {

const char* kSprite = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"></svg>)";
const char* kController = R"({"states": [{"name": "Idle", "length": 1, "loop": true}]})";

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\n";
  return s;
}

}  // namespace

TEST(AssetChecker, SoundAssetsPass) {
  TempDataRoot root;
  root.Write("Sprites/Thing.svg", kSprite);
  root.Write("Animations/Thing.json", kController);
  root.Write("Scriptable/WinReward.json", R"({"winRewardAmount": 2})");
  // The prefab names its sprite and its controller without an extension; they stand for
  // Sprites/Thing.svg and Animations/Thing.json written above.
  root.Write("Prefabs/Thing.json", R"({"name": "Thing", "components": [
      {"type": "SpriteRenderer", "sprite": "Sprites/Thing"},
      {"type": "Animator", "controller": "Animations/Thing"}]})");
  root.Write("schema/anything.schema.json", R"({"not": "an asset"})");
  AssetChecker checker;
  auto problems = checker.Check({root.path().string()});
  EXPECT_TRUE(problems.empty()) << Joined(problems);
  // Three JSON assets count: the animation, the reward and the prefab. The sprite, the schema and
  // the manifest written by TempDataRoot add nothing.
  EXPECT_EQ(checker.FilesChecked(), 3) << "schemas and the manifest are not assets";
}

TEST(AssetChecker, EachBrokenAssetIsReportedWithItsFileAndField) {
  struct Case {
    const char* file;
    const char* text;
    // A fragment to be found in one of the lines, not a whole line, so the temporary folder's name
    // need not be known.
    const char* expect;
  };
  const Case cases[] = {
      {"Scriptable/DebugSettings.json", R"({"AI": "yes"})",
       "DebugSettings.json: AI: expected true or false"},
      {"Scriptable/AdditionalSettings.json", R"({"Selectable": true})", "Selectable"},
      {"Animations/Bad.json", R"({"states": [{"name": "A", "length": -1}]})",
       "Animations/Bad.json: states[0]"},
      {"Prefabs/Unknown.json", R"({"components": [{"type": "NoSuchThing"}]})",
       "Prefabs/Unknown.json: components[0].type: no component type named \"NoSuchThing\""},
      {"Prefabs/NoSprite.json",
       R"({"components": [{"type": "SpriteRenderer", "sprite": "Sprites/Missing"}]})",
       "Sprites/Missing"},
      {"Prefabs/Broken.json", R"({"components": [)", "Prefabs/Broken.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A fresh folder per case keeps an earlier broken file from supplying the problem a later case
    // looks for.
    TempDataRoot root;
    root.Write(c.file, c.text);
    AssetChecker checker;
    auto problems = checker.Check({root.path().string()});
    ASSERT_FALSE(problems.empty());
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
      return p.find(c.expect) != std::string::npos;
    })) << Joined(problems);
  }
}

// Menu windows are templates under UI/ built from shared parts; a designer's slip in one of them
// is named by its file and place, also inside the overrides of a copied part.
TEST(AssetChecker, ABrokenMenuWindowIsReportedWithItsFileAndPlace) {
  TempDataRoot root;
  root.Write("UI/Buttons/Play.json", R"({"name": "Play", "components": [{"type": "Button"}],
      "children": [{"name": "Label", "components": [{"type": "TextLabel", "text": "Play"}]}]})");
  // Two slips: the override's path "Lable" misses the button's child "Label", and UI/Buttons/Map
  // is not written in this test.
  root.Write("UI/Menus/MenuPause.json", R"({"name": "MenuPause", "children": [
      {"template": "UI/Buttons/Play",
       "overrides": [{"path": "Lable", "type": "TextLabel", "text": "Resume"}]},
      {"template": "UI/Buttons/Map"}]})");
  root.Write("UI/Menus/MenuPlay.json", R"({"name": "MenuPlay", "children": [
      {"name": "BoostBomb", "components": [{"type": "BoostIcon", "boostType": "Bom"}]}]})");
  // This window yields two lines, one for the count of 0 and one for a picture path that matches
  // no object in the template.
  root.Write("UI/Menus/BoostShop.json", R"({"name": "BoostShop", "components": [
      {"type": "BoostShop", "boostProducts": [{"boostType": "Bomb", "count": 0,
                                              "boostIconObject": "Image/IconBomb"}]}]})");
  AssetChecker checker;
  auto problems = checker.Check({root.path().string()});
  const std::string at = root.path().string() + "/UI/Menus/";
  const std::vector<std::string> expected = {
      at + "BoostShop.json: components[0]: boostProducts[0].count: an offer sells 1 or more",
      at + "BoostShop.json: components[0].boostProducts[0].boostIconObject: no matching object at "
           "path \"Image/IconBomb\" in this template",
      at + "MenuPause.json: children[0].overrides[0].path: no object at \"Lable\" below \"Play\"",
      at + "MenuPause.json: children[1].template: UI/Buttons/Map.json: no such file under " +
          root.path().string(),
      at +
          "MenuPlay.json: children[0].components[0]: boostType: no booster kind named \"Bom\" (the "
          "kinds: ExtraMoves, Packages, Stripes, ExtraTime, Bomb, MulticolorCandy, FreeMove, "
          "ExplodeArea, Marmalade)",
  };
  // The whole list is compared, so its order counts too: BoostShop, then MenuPause, then MenuPlay.
  EXPECT_EQ(problems, expected) << Joined(problems);
  // Four with the button template, which is checked though it has no problem.
  EXPECT_EQ(checker.FilesChecked(), 4);
}
