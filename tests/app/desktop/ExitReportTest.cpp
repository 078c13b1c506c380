/*
 * Checks the summary of a game at exit, first as plain values turned into text and JSON, then as
 * read from the live level controller, and last as written to disk. The controller is reached
 * through the global THIS and the score is a static, so the tests depend on that shared state
 * being put back.
 */
#include "gumdrop/desktop/ExitReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/LevelManager.h"
#include "gumdrop/engine/World.h"
#include "level/LevelData.h"

namespace gumdrop::desktop {
namespace {

TEST(ExitReport, LineAndJsonCarryTheSameFieldsInTheSameOrder) {
  struct Case {
    ExitReport report;
    const char* line;
    const char* json;
  };
  // The rows go from all fields known, through a missing limit, to no level at all. An unknown
  // value is "-" in the line and null in the JSON, whereas a known zero stays 0.
  const Case cases[] = {
      {{1, "Playing", 3, 17, 540},
       "report: level 1 state Playing moves 3 limit 17 score 540",
       R"({"level":1,"state":"Playing","moves":3,"limit":17,"score":540})"},
      {{4, "Map", 0, std::nullopt, 0},
       "report: level 4 state Map moves 0 limit - score 0",
       R"({"level":4,"state":"Map","moves":0,"limit":null,"score":0})"},
      {{std::nullopt, "Map", std::nullopt, std::nullopt, 0},
       "report: level - state Map moves - limit - score 0",
       R"({"level":null,"state":"Map","moves":null,"limit":null,"score":0})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.report.Line(), c.line);
    EXPECT_EQ(c.report.Json(), c.json);
  }
}

TEST(ExitReport, WithoutALevelControllerOnlyTheStateAndScoreAreKnown) {
  // A controller left alive by another test would change what FromGame() reads, so this is checked
  // first.
  ASSERT_EQ(core::LevelManager::THIS, nullptr);
  const int saved = core::LevelManager::Score;
  core::LevelManager::Score = 25;
  ExitReport r = ExitReport::FromGame();
  // The static score is restored before the check, so later tests get it back whatever the result.
  core::LevelManager::Score = saved;
  EXPECT_EQ(r.Line(), "report: level - state Map moves - limit - score 25");
}

TEST(ExitReport, ReadsTheLevelBeingPlayed) {
  engine::World world;
  auto* lm = world.CreateObject("Level")->AddComponent<core::LevelManager>();
  // Adding the component is what makes it the current controller; FromGame() takes no argument and
  // finds it that way.
  ASSERT_EQ(core::LevelManager::THIS, lm);
  lm->currentLevel = 3;
  lm->moveID = 4;
  // Position 0 means the line starts with this text; the score after it is left open because the
  // test hasn't set it yet.
  EXPECT_EQ(ExitReport::FromGame().Line().find("report: level 3 state Map moves 4 limit - "), 0u)
      << "no level loaded: no limit";

  lm->levelData = std::make_shared<level::LevelData>();
  lm->levelData->limit = 16;
  lm->SetGameStatus(level::GameState::Playing);
  const int saved = core::LevelManager::Score;
  core::LevelManager::Score = 540;
  ExitReport r = ExitReport::FromGame();
  core::LevelManager::Score = saved;
  EXPECT_EQ(r.Line(), "report: level 3 state Playing moves 4 limit 16 score 540");
}

TEST(ExitReport, WritesTheJsonAndNamesAFileItCannotWrite) {
  ExitReport r{2, "Win", 9, 11, 3210};
  const std::string path = testing::TempDir() + "exit_report_test.json";
  ASSERT_TRUE(r.WriteJson(path));
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // Parsing the file back checks the values independently of spacing, unlike the exact strings
  // above.
  auto j = nlohmann::json::parse(text.str());
  EXPECT_EQ(j["level"], 2);
  EXPECT_EQ(j["state"], "Win");
  EXPECT_EQ(j["moves"], 9);
  EXPECT_EQ(j["limit"], 11);
  EXPECT_EQ(j["score"], 3210);
  std::remove(path.c_str());

  // The parent folder doesn't exist, so opening the file fails, and the error must carry the full
  // path.
  const std::string bad = "/nonexistent-folder/report.json";
  engine::Status st = r.WriteJson(bad);
  ASSERT_FALSE(st);
  EXPECT_NE(st.error().find(bad + ": can't be written"), std::string::npos) << st.error();
}

}  // namespace
}  // namespace gumdrop::desktop
