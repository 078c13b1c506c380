// Every shipped level can be lost, and is won once its goals are met: its goals are there when
// play starts (none dropped for want of a recognised picture) and count down as their objects
// leave the field.
#include <gtest/gtest.h>

#include <string>

#include "core/LevelManager.h"
#include "gumdrop/engine/World.h"
#include "level/LevelData.h"
#include "level/LoadingManager.h"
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

// A level whose ingredients come only from its spawners must have, for every ingredient kind its
// goals ask for, a spawner that throws that kind: a spawner whose first kind is the ingredient
// reads its first ingredient settings, one whose second kind is, its second.
TEST(ShippedLevels, EveryIngredientKindAskedForHasASpawnerThatThrowsIt) {
  GameHarness game;
  engine::World::Scope in(game.world());
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    std::shared_ptr<level::LevelData> ld = level::LoadingManager::LoadForPlay(n);
    ASSERT_NE(ld, nullptr);
    if (!ld->SpawnerExits || !ld->generateIngredientOnlyFromSpawner) continue;
    bool thrown[2] = {false, false};
    for (const level::FieldData& f : ld->fields)
      for (const level::SquareBlocks& cell : f.levelSquares)
        for (const level::SingleSpawn& s : cell.spawners) {
          const level::IngredientSpawner* which =
              s.SpawnersType == level::Spawners::Ingredient     ? &s.IngredentSpawner_01
              : s.SpawnersType_2 == level::Spawners::Ingredient ? &s.IngredentSpawner_02
                                                                : nullptr;
          if (!which) continue;
          thrown[0] = thrown[0] || which->Ingredient_01;
          thrown[1] = thrown[1] || which->Ingredient_02;
        }
    for (int kind = 0; kind < 2; ++kind)
      if (ld->ingrCountTarget[static_cast<size_t>(kind)] > 0) {
        EXPECT_TRUE(thrown[kind]) << "no spawner throws ingredient " << kind + 1
                                  << ", which the goals ask for";
      }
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
