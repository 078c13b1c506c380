// The player's progress as the map reads it: the keys of the settings store, which levels are
// open for which stored stars, and recording a won level's stars.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gumdrop/engine/Log.h"
#include "map/LevelsMap.h"
#include "map/SettingsMapProgressManager.h"
#include "support/GameHarness.h"

namespace gumdrop::map {
namespace {

// Three digits is a minimum width, not a fixed one: 7 is padded to 007 and 12 to 012, while 1000
// keeps all four digits, so no two level numbers share a key.
TEST(MapProgress, KeysCarryTheLevelNumberWithAtLeastThreeDigits) {
  SettingsMapProgressManager progress;
  struct Case {
    int number;
    const char* stars;
    const char* score;
  };
  const Case cases[] = {{7, "Level.007.StarsCount", "Level.007.Score"},
                        {12, "Level.012.StarsCount", "Level.012.Score"},
                        {345, "Level.345.StarsCount", "Level.345.Score"},
                        {1000, "Level.1000.StarsCount", "Level.1000.Score"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(progress.GetLevelKey(c.number), c.stars);
    EXPECT_EQ(progress.GetScoreKey(c.number), c.score);
  }
}

// Stored stars per level, and what the map makes of them.
struct LockCase {
  const char* what;
  std::map<int, int> stars;
  std::vector<int> open;
  std::vector<int> locked;
  int lastLevel;  // the first level without stars
};

// GoogleTest finds this through the parameter's namespace and prints the description on a failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const LockCase& c, std::ostream* os) {
  *os << c.what;
}

class Locking : public testing::TestWithParam<LockCase> {};

TEST_P(Locking, ALevelIsOpenExactlyWhenTheLevelBeforeHasAStar) {
  const LockCase& c = GetParam();
  SCOPED_TRACE(c.what);
  harness::GameHarness game;
  // Counts go straight into the store under the manager's key, so a row can hold values such as -2
  // that no win would record.
  for (auto [level, stars] : c.stars)
    game.SetInt(SettingsMapProgressManager().GetLevelKey(level), stars);
  for (int n : c.open) EXPECT_FALSE(LevelsMap::IsLevelLocked(n)) << "level " << n;
  for (int n : c.locked) EXPECT_TRUE(LevelsMap::IsLevelLocked(n)) << "level " << n;
  SettingsMapProgressManager progress;
  EXPECT_EQ(progress.GetLastLevel(), c.lastLevel);
  EXPECT_EQ(progress.CurrentLevel(), c.lastLevel);
}

// In the second row level 5 has stars, so 6 is open, while 6 has none, so 7 is locked. In the
// third, level 3 has stars but is locked itself because level 2 has none, and the last level stays
// 1 because the scan stops at the first gap. The -2 shows that a star means a count above zero,
// not merely a nonzero one.
const LockCase kLocks[] = {
    {"nothing won yet", {}, {0, 1}, {2, 3}, 1},
    {"levels 1 to 5 won", {{1, 3}, {2, 1}, {3, 2}, {4, 1}, {5, 3}}, {1, 2, 3, 4, 5, 6}, {7, 8}, 6},
    {"a level won out of turn opens only the one after it", {{3, 2}}, {1, 4}, {2, 3, 5}, 1},
    {"levels 0 and 1 are open whatever is stored", {{0, 0}, {1, 0}}, {0, 1, -3}, {2}, 1},
    {"a damaged negative count is no star", {{1, -2}}, {1}, {2}, 1},
};
INSTANTIATE_TEST_SUITE_P(MapProgress, Locking, testing::ValuesIn(kLocks),
                         [](const testing::TestParamInfo<LockCase>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // index stands in for the descriptions with their spaces. A row
                           // inserted in the middle renames the cases after it.
                           return "Case" + std::to_string(info.index);
                         });

TEST(MapProgress, TheFirstLevelWithoutStarsNeverGoesBackDuringARun) {
  harness::GameHarness game;
  SettingsMapProgressManager progress;
  progress.SaveLevelStarsCount(1, 2);
  progress.SaveLevelStarsCount(2, 1);
  EXPECT_EQ(progress.GetLastLevel(), 3);
  // The read above has moved the scan on to level 3, so this manager does not notice that level 1
  // loses its stars.
  progress.ClearLevelProgress(1);
  EXPECT_EQ(progress.GetLastLevel(), 3) << "the scan resumes where it stopped";
  EXPECT_EQ(SettingsMapProgressManager().GetLastLevel(), 1)
      << "a new scan stops at level 1, which has lost its stars";
}

TEST(MapProgress, SavingWritesStarsScoreAndTheLastLevelBeyondTheFirstWithoutStars) {
  harness::GameHarness game;
  SettingsMapProgressManager progress;
  progress.SaveLevelStarsCount(1, 3, 4200);
  EXPECT_EQ(game.GetInt("Level.001.StarsCount"), 3);
  EXPECT_EQ(game.GetInt("Level.001.Score"), 4200);
  // The fallback of -1 tells a key that was never written from a stored 0.
  EXPECT_EQ(game.GetInt("LastLevel", -1), -1) << "level 1 is not beyond level 2";
  progress.SaveLevelStarsCount(5, 1);
  EXPECT_EQ(game.GetInt("Level.005.StarsCount"), 1);
  EXPECT_EQ(game.GetInt("LastLevel"), 5) << "level 5 lies beyond level 2, the first without stars";
  EXPECT_EQ(game.GetInt("Level.005.Score", -1), -1) << "the two-argument save writes no score";
}

TEST(MapProgress, CompletingALevelKeepsTheBestStarsAndRefusesLockedLevelsAndBadCounts) {
  harness::GameHarness game;
  // Ascending order matters: level n opens once n - 1 has a star, so a later level tried first
  // would be refused.
  for (int n = 1; n <= 4; ++n) LevelsMap::CompleteLevel(n, 3);
  LevelsMap::CompleteLevel(4, 2);
  EXPECT_EQ(game.GetInt("Level.004.StarsCount"), 3) << "stars never go down";
  LevelsMap::CompleteLevel(5);
  EXPECT_EQ(game.GetInt("Level.005.StarsCount"), 1);
  LevelsMap::CompleteLevel(5, 2);
  EXPECT_EQ(game.GetInt("Level.005.StarsCount"), 2);

  engine::LogCapture log;
  // Each refusal has one cause. Level 4 is open, so the count 0 stops it; level 6 is open through
  // level 5, so a count above three stops it; level 8 has a valid count, but level 7 has no stars.
  LevelsMap::CompleteLevel(4, 0);
  LevelsMap::CompleteLevel(6, 4);
  LevelsMap::CompleteLevel(8, 2);
  EXPECT_TRUE(log.Contains("Can't complete level 4. Invalid stars count 0."));
  EXPECT_TRUE(log.Contains("Can't complete level 6. Invalid stars count 4."));
  EXPECT_TRUE(log.Contains("Can't complete locked level 8."));
  EXPECT_EQ(game.GetInt("Level.004.StarsCount"), 3);
  EXPECT_EQ(game.GetInt("Level.006.StarsCount", -1), -1);
  EXPECT_EQ(game.GetInt("Level.008.StarsCount", -1), -1);
}

TEST(MapProgress, OpeningAllLevelsGivesThreeStarsUpToLevel999) {
  harness::GameHarness game;
  SettingsMapProgressManager progress;
  progress.OpenAllLevels();
  EXPECT_EQ(game.GetInt("Level.001.StarsCount"), 3);
  EXPECT_EQ(game.GetInt("Level.999.StarsCount"), 3);
  EXPECT_EQ(game.GetInt("Level.1000.StarsCount", -1), -1);
  // Level 999's stars open 1000, which gets none itself, so 1001 stays locked and the scan ends at
  // 1000.
  EXPECT_FALSE(LevelsMap::IsLevelLocked(1000));
  EXPECT_TRUE(LevelsMap::IsLevelLocked(1001));
  EXPECT_EQ(progress.GetLastLevel(), 1000);
}

TEST(MapProgress, AnotherProgressManagerCanStandInForTheSettingsStore) {
  struct Everything : IMapProgressManager {
    int LoadLevelStarsCount(int) override { return 3; }
    void SaveLevelStarsCount(int, int) override {}
    void SaveLevelStarsCount(int, int, int) override {}
    void ClearLevelProgress(int) override {}
    int GetLastLevel() override { return 1000; }
    std::string GetLevelKey(int) override { return ""; }
    std::string GetScoreKey(int) override { return ""; }
  };
  harness::GameHarness game;
  // Nothing is stored, so the level is locked at first, and the change below comes from the
  // replacement's three stars alone.
  EXPECT_TRUE(LevelsMap::IsLevelLocked(9));
  LevelsMap::OverrideMapProgressManager(std::make_shared<Everything>());
  EXPECT_FALSE(LevelsMap::IsLevelLocked(9));
}

}  // namespace
}  // namespace gumdrop::map
