// Every shipped level played by swaps from its start menu to its end window, and from there
// back to the map: won with a pinned seed, and lost with its limit cut to two, declining the
// continue offer. The swaps are the move finder's (those its hint shows), except on level 3,
// whose goal is to cover both its fields in jelly: there the swap that spreads it the furthest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LevelManager.h"
#include "core/ScriptedSwap.h"
#include "gumdrop/engine/World.h"
#include "level/LevelData.h"
#include "support/GameHarness.h"

namespace gumdrop {
namespace {

using core::LevelManager;
using harness::GameHarness;
using level::GameState;

enum class Player { Hint, Spread };

struct Game {
  int level;
  uint32_t seed;  // a seed with which the player wins the level
  Player player;
};

bool Ended(GameState s) {
  return s == GameState::PreFailed || s == GameState::BombFailed ||
         s == GameState::PreWinAnimations || s == GameState::Win || s == GameState::GameOver;
}

// Makes the player's swap each time the field is still, until the level ends; false when it
// never does within `seconds` of game time. A swap the game turns down is not tried again
// before the next one is taken.
bool PlayToTheEnd(GameHarness& game, Player player, float seconds) {
  engine::World::Scope in(game.world());
  LevelManager* lm = game.levelManager();
  std::vector<core::CellSwap> refused;
  for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
    if (Ended(lm->gameStatus())) return true;
    if (lm->gameStatus() == GameState::Playing && game.FieldStill() && lm->field()) {
      core::CellSwap s;
      const bool found =
          (player == Player::Spread && core::FindSpreadSwap(*lm->field(), s, refused)) ||
          core::FindHintSwap(*lm->field(), s);
      const int before = lm->moveID;
      if (found && !core::ScriptedSwap(*lm, s)) {
        refused.push_back(s);
      } else if (found) {
        game.StepUntil([&] { return lm->moveID != before || game.FieldStill(); }, 200);
        game.StepUntilStill();
        if (lm->moveID == before) {
          refused.push_back(s);
          continue;
        }
        refused.clear();
      }
    }
    game.Step();
  }
  return Ended(lm->gameStatus());
}

class ShippedLevelPlayed : public testing::TestWithParam<Game> {};

TEST_P(ShippedLevelPlayed, IsWonWithItsSeedAndLostWithItsLimitCut) {
  const Game g = GetParam();
  {
    SCOPED_TRACE("won");
    GameHarness::Options o;
    o.seed = g.seed;
    GameHarness game(o);
    ASSERT_TRUE(game.PlayLevel(g.level, 3000));
    ASSERT_TRUE(PlayToTheEnd(game, g.player, 300)) << "the level never ended";
    ASSERT_EQ(game.state(), GameState::PreWinAnimations)
        << "lost (" << level::EnumName(game.state()) << ") with "
        << game.levelManager()->levelData->limit << " left";
    ASSERT_TRUE(game.StepUntilState(GameState::Win, 6000));
    EXPECT_TRUE(game.MenuShowing("MenuComplete"));
    EXPECT_GE(game.GetInt(LevelManager::StarsKey(g.level)), 1);
    EXPECT_EQ(game.GetInt("ReachedLevel"), g.level + 1);
    // The completion window leads back to the map, on the next level.
    ASSERT_TRUE(game.PressClose("MenuComplete"));
    ASSERT_TRUE(game.StepUntilState(GameState::Map, 600));
    EXPECT_EQ(game.GetInt("OpenLevel"), g.level + 1);
  }
  {
    SCOPED_TRACE("lost");
    GameHarness::Options o;
    o.seed = g.seed;
    GameHarness game(o);
    ASSERT_TRUE(game.PlayLevel(g.level, 3000));
    {
      engine::World::Scope in(game.world());
      game.levelManager()->levelData->limit = 2;  // moves or seconds
    }
    ASSERT_TRUE(PlayToTheEnd(game, g.player, 60)) << "the level never ended";
    ASSERT_EQ(game.state(), GameState::PreFailed);
    ASSERT_TRUE(game.StepUntil([&] { return game.MenuShowing("PreFailed"); }, 400));
    ASSERT_TRUE(game.PressClose("PreFailed"));
    ASSERT_TRUE(game.StepUntilState(GameState::GameOver, 120));
    EXPECT_TRUE(game.MenuShowing("MenuFailed"));
    // The failure window leads back to the map; nothing was earned.
    ASSERT_TRUE(game.PressClose("MenuFailed"));
    EXPECT_EQ(game.state(), GameState::Map);
    EXPECT_EQ(game.GetInt(LevelManager::StarsKey(g.level)), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, ShippedLevelPlayed,
                         testing::Values(Game{1, 3, Player::Hint}, Game{2, 4, Player::Hint},
                                         Game{3, 1, Player::Spread}, Game{4, 5, Player::Hint},
                                         Game{5, 1, Player::Hint}),
                         [](const testing::TestParamInfo<Game>& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
}  // namespace gumdrop
