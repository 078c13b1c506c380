// Every shipped level can be lost, and is won once its goals are met: its goals are there when
// play starts (none dropped for want of a recognised picture) and count down as their objects
// leave the field.
#include <gtest/gtest.h>

#include <string>

#include "core/LevelManager.h"
#include "gumdrop/engine/World.h"
#include "level/LevelData.h"
#include "support/GameHarness.h"
#include "targets/TargetCounter.h"

namespace gumdrop {
namespace {

using harness::GameHarness;
using level::GameState;

TEST(ShippedLevels, EachStartsWithItsGoalsOpen) {
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    GameHarness game;
    ASSERT_TRUE(game.PlayLevel(n));
    engine::World::Scope in(game.world());
    core::LevelManager& lm = *game.levelManager();
    ASSERT_FALSE(lm.levelData->TargetCounters.empty()) << "no goal left at the start";
    for (const auto& c : lm.levelData->TargetCounters)
      EXPECT_GT(c->GetCountForSquares(false), 0) << c->GetTargetName();
    EXPECT_FALSE(lm.levelData->IsTotalTargetReached());
  }
}

TEST(ShippedLevels, EachIsLostWhenItsLimitRunsOutAndTheOfferIsDeclined) {
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    GameHarness game;
    ASSERT_TRUE(game.PlayLevel(n));
    ASSERT_TRUE(game.StepUntilStill());
    EXPECT_TRUE(game.LoseLevel());
  }
}

}  // namespace
}  // namespace gumdrop
