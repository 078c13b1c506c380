/*
 * Checks the settings assets along two routes: loaded through Resources from the test data folder,
 * and parsed straight from JSON with FromJson. The first route sets the data root and registers
 * the asset types before it loads. The second needs neither, and it reports a refusal twice over,
 * as a null result and as a message in the caller's error list.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "gumdrop/engine/Resources.h"
#include "system/AdditionalSettings.h"
#include "system/DebugSettings.h"

using namespace gumdrop::system;
using gumdrop::engine::Resources;

TEST(SettingsAssets, ShippedAssetsLoad) {
  Resources::SetDataRoot(GUMDROP_TEST_DATA_DIR);
  RegisterSystemAssets();
  auto d = Resources::Load<DebugSettings>(DebugSettings::kPath);
  ASSERT_NE(d, nullptr);
  EXPECT_FLOAT_EQ(d->TimeScaleItems, 1);
  EXPECT_FLOAT_EQ(d->TimeScaleUI, 1);
  EXPECT_FALSE(d->AI) << "the shipped game never plays itself";
  ASSERT_NE(Resources::Load<AdditionalSettings>(AdditionalSettings::kPath), nullptr);
  auto w = Resources::Load<WinReward>(WinReward::kPath);
  ASSERT_NE(w, nullptr);
  EXPECT_GE(w->winRewardAmount, 0);
}

TEST(SettingsAssets, MissingFieldsKeepDefaultsAndRoundTrip) {
  std::vector<std::string> errors;
  // An empty object is valid input: fields that are left out take their defaults, so a speed is 1
  // and not 0.
  auto d = DebugSettings::FromJson(nlohmann::json::object(), "d.json", errors);
  ASSERT_NE(d, nullptr);
  EXPECT_FLOAT_EQ(d->TimeScaleItems, 1);
  d->AI = true;
  d->Win = 119;
  d->TestLanguage = "English";
  // The same error list goes through all three parses and is checked once at the end, so a
  // complaint from any of them fails the test.
  auto back = DebugSettings::FromJson(d->ToJson(), "d.json", errors);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->AI);
  EXPECT_EQ(back->Win, 119);
  EXPECT_EQ(back->TestLanguage, "English");
  AdditionalSettings a;
  a.SelectableSolidBlock = true;
  auto a2 = AdditionalSettings::FromJson(a.ToJson(), "a.json", errors);
  ASSERT_NE(a2, nullptr);
  EXPECT_TRUE(a2->SelectableSolidBlock);
  EXPECT_TRUE(errors.empty());
}

TEST(SettingsAssets, BadValuesAreRefusedWithTheirPath) {
  struct Case {
    const char* json;
    const char* expect;
  };
  // The last case is one letter short of a real field, TimeScaleItems: an unknown name is refused,
  // not skipped.
  const Case cases[] = {
      {R"({"AI": 1})", "d.json: AI: expected true or false"},
      {R"({"TimeScaleItems": -2})", "d.json: TimeScaleItems: a game speed can't be negative"},
      {R"({"testLevel": 2.5})", "d.json: testLevel: expected a whole number"},
      {R"([])", "d.json: (root): expected an object"},
      {R"({"TimeScaleItem": 2})", "TimeScaleItem"},
  };
  for (const Case& c : cases) {
    // A fresh list for each case, so that the count of one below covers this case alone.
    std::vector<std::string> errors;
    EXPECT_EQ(DebugSettings::FromJson(nlohmann::json::parse(c.json), "d.json", errors), nullptr);
    ASSERT_EQ(errors.size(), 1u) << c.json;
    EXPECT_NE(errors[0].find(c.expect), std::string::npos) << errors[0];
  }
  std::vector<std::string> errors;
  EXPECT_EQ(
      WinReward::FromJson(nlohmann::json::parse(R"({"winRewardAmount": -1})"), "w.json", errors),
      nullptr);
  EXPECT_EQ(errors.size(), 1u);
}
