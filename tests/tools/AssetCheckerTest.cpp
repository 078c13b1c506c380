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
  root.Write("Prefabs/Thing.json", R"({"name": "Thing", "components": [
      {"type": "SpriteRenderer", "sprite": "Sprites/Thing"},
      {"type": "Animator", "controller": "Animations/Thing"}]})");
  root.Write("schema/anything.schema.json", R"({"not": "an asset"})");
  AssetChecker checker;
  auto problems = checker.Check({root.path().string()});
  EXPECT_TRUE(problems.empty()) << Joined(problems);
  EXPECT_EQ(checker.FilesChecked(), 3) << "schemas and the manifest are not assets";
}

TEST(AssetChecker, EachBrokenAssetIsReportedWithItsFileAndField) {
  struct Case {
    const char* file;
    const char* text;
    const char* expect;
  };
  const Case cases[] = {
      {"Scriptable/DebugSettings.json", R"({"AI": "yes"})", "DebugSettings.json: AI: expected true or false"},
      {"Scriptable/AdditionalSettings.json", R"({"Selectable": true})", "Selectable"},
      {"Animations/Bad.json", R"({"states": [{"name": "A", "length": -1}]})", "Animations/Bad.json: states[0]"},
      {"Prefabs/Unknown.json", R"({"components": [{"type": "NoSuchThing"}]})",
       "Prefabs/Unknown.json: components[0].type: no component type named \"NoSuchThing\""},
      {"Prefabs/NoSprite.json", R"({"components": [{"type": "SpriteRenderer", "sprite": "Sprites/Missing"}]})",
       "Sprites/Missing"},
      {"Prefabs/Broken.json", R"({"components": [)", "Prefabs/Broken.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDataRoot root;
    root.Write(c.file, c.text);
    AssetChecker checker;
    auto problems = checker.Check({root.path().string()});
    ASSERT_FALSE(problems.empty());
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                            [&](const std::string& p) { return p.find(c.expect) != std::string::npos; }))
        << Joined(problems);
  }
}
