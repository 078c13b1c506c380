// The automatic player plays every shipped level headless from its first move to its end: the
// level must end (its limit runs out, or its goals are met) and never stand still.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ai/AI.h"
#include "core/LevelManager.h"
#include "game/ai/AutomaticPlayer.h"
#include "gumdrop/engine/World.h"
#include "support/GameHarness.h"

namespace gumdrop::ai {
namespace {

using level::GameState;

bool LevelOver(GameState s) {
  return s == GameState::PreFailed || s == GameState::BombFailed || s == GameState::GameOver ||
         s == GameState::PreWinAnimations || s == GameState::Win;
}

// Ten minutes of game time: a level of forty moves takes about three.
constexpr int kFrameCap = 60 * 60 * 10;

// The first state that ends the level among those stored so far, if any.
std::optional<GameState> EndReached(const std::vector<GameState>& states) {
  for (GameState s : states)
    if (LevelOver(s)) return s;
  return std::nullopt;
}

// With the automatic player on, the end of a level reloads the game scene (a fresh controller,
// back on the map), so the controller and the move finder are read afresh every frame and the
// end is read from the states the game stored on the way.
TEST(Autoplay, EveryShippedLevelPlaysToItsEndAndNeverHangs) {
  struct Case {
    int level;
    uint32_t seed;
  };
  const Case cases[] = {{1, 101}, {2, 102}, {3, 103}, {4, 104}, {5, 105}, {1, 7}, {4, 8}};
  for (const Case& c : cases) {
    const std::string where =
        "level " + std::to_string(c.level) + ", seed " + std::to_string(c.seed);
    SCOPED_TRACE(where);
    harness::GameHarness::Options o;
    o.seed = c.seed;
    harness::GameHarness game(o);
    engine::World::Scope scope(game.world());
    ASSERT_TRUE(game.PlayLevel(c.level, 3000));
    ASSERT_NE(AI::THIS.get(), nullptr);
    AutomaticPlayer flag(AI::THIS.get());
    const int limit = game.levelManager()->levelData->limit;
    const bool byMoves = game.levelManager()->levelData->limitType == level::LIMIT::MOVES;
    game.ClearEventLog();
    int frames = 0, moves = 0;
    std::optional<GameState> end;
    for (; frames < kFrameCap; ++frames) {
      moves = game.levelManager()->moveID;
      game.Step();
      end = EndReached(game.StateLog());
      if (end) break;
    }
    if (!end) {
      core::LevelManager* lm = game.levelManager();
      AI* ai = AI::THIS.get();
      FAIL() << where << ": hangs in state " << static_cast<int>(lm->gameStatus()) << " after "
             << frames << " frames, " << lm->moveID << " moves made; hints "
             << (ai ? ai->hintsShown : -1) << ", turned-down swaps " << lm->wrongMatchSounds
             << ", no-move searches " << (ai ? ai->noMoveReports : -1) << ", turn resolving "
             << lm->findMatchesStarted << ", drag blocked " << lm->DragBlocked() << ", limit "
             << lm->levelData->limit;
    }
    EXPECT_GT(moves, 0) << "the automatic player made no move";
    if (*end == GameState::PreFailed && byMoves) {
      EXPECT_GE(moves, limit) << "a loss by moves comes once every move is used";
    }
    // The game goes back to the map and the automatic player makes no further move.
    game.ClearEventLog();
    game.StepSeconds(5.0f);
    EXPECT_EQ(game.state(), GameState::Map);
    for (GameState s : game.StateLog()) EXPECT_NE(s, GameState::Playing);
    ASSERT_NE(game.levelManager(), nullptr);
    EXPECT_EQ(game.levelManager()->moveID, 0);
  }
}

}  // namespace
}  // namespace gumdrop::ai
