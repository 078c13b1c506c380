/*
 * Plays a level with swaps the game finds itself and reduces the result to numbers that can be
 * compared between runs. Advance is a small state machine: wait for play, make a swap, let the
 * field settle, and back to the next swap until Finish. Run loops over it, while a caller may also
 * advance step by step.
 */
#include "support/Replay.h"

#include <gtest/gtest.h>

#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "core/ScriptedSwap.h"
#include "field/FieldBoard.h"
#include "items/Item.h"

namespace gumdrop::harness {

namespace {
constexpr int kFramesToPlay = 1200;    // from the start menu's play button to Playing
constexpr int kFramesToSettle = 2400;  // for one turn with its cascades
}  // namespace

// Feeds the value in byte by byte, lowest first, with an FNV-1a step: 258 goes in as 2, 1 and six
// zeros. The order of calls changes the hash.
void ReplayOutcome::Mix(int64_t v) {
  for (int i = 0; i < 8; ++i) {
    hash ^= static_cast<uint64_t>(v >> (8 * i)) & 0xffu;
    hash *= 1099511628211ull;
  }
}

Replay::Replay(int level, int swaps, uint32_t seed) : swapsWanted_(swaps) {
  GameHarness::Options options;
  options.seed = seed;
  game_ = std::make_unique<GameHarness>(std::move(options));
  game_->SetLives(5);
  game_->OpenLevelFromMap(level);
  game_->PressPlay("MenuPlay");
  framesLeft_ = kFramesToPlay;
}

bool Replay::Advance() {
  GameHarness& g = *game_;
  switch (phase_) {
    case Phase::ToPlay:
      if (g.state() == level::GameState::Playing) {
        engine::World::Scope in(g.world());
        // The replay is about turns, not about the level's end.
        g.levelManager()->levelData->limit = 1000;
        // Frames are counted from here, so the time spent in menus stays out of the outcome.
        startFrame_ = static_cast<long>(g.world().clock.frameCount);
        phase_ = Phase::Swap;
      } else if (framesLeft_-- > 0) {
        g.Step();
      } else {
        ADD_FAILURE() << "the level never reached play; the state is "
                      << level::EnumName(g.state());
        Finish(false);
      }
      break;
    case Phase::Swap: {
      engine::World::Scope in(g.world());
      core::LevelManager* lm = g.levelManager();
      core::CellSwap s;
      // The target count is tested first, so no extra swap is made. Running out of possible swaps
      // also ends the replay normally, with fewer swaps counted.
      if (outcome_.swaps == swapsWanted_ || !core::FindSimpleSwap(*lm->field(), s) ||
          !core::ScriptedSwap(*lm, s)) {
        Finish(true);
        break;
      }
      ++outcome_.swaps;
      phase_ = Phase::Settle;
      framesLeft_ = kFramesToSettle;
      stillFrames_ = 0;
      break;
    }
    case Phase::Settle:
      g.Step();
      // Two still frames in a row are needed, as in StepUntilStill, but spread over calls.
      stillFrames_ = g.FieldStill() ? stillFrames_ + 1 : 0;
      if (stillFrames_ >= 2)
        phase_ = Phase::Swap;
      else if (--framesLeft_ == 0)
        Finish(true);
      break;
    case Phase::Done:
      break;
  }
  return !done();
}

const ReplayOutcome& Replay::Run() {
  while (Advance()) {
  }
  return outcome_;
}

void Replay::Finish(bool hashField) {
  phase_ = Phase::Done;
  if (!hashField) return;
  GameHarness& g = *game_;
  engine::World::Scope in(g.world());
  core::LevelManager* lm = g.levelManager();
  outcome_.frames = static_cast<long>(g.world().clock.frameCount) - startFrame_;
  outcome_.score = core::LevelManager::Score;
  const field::FieldBoard* f = lm->field();
  for (int row = 0; row < f->fieldData.maxRows; ++row)
    for (int col = 0; col < f->fieldData.maxCols; ++col) {
      blocks::Square* sq = f->GetSquare(col, row);
      items::Item* it = sq ? sq->item.get() : nullptr;
      // Every cell adds two values, with -1 for an empty one, so a gap shifts nothing after it.
      outcome_.Mix(it ? static_cast<int>(it->currentType) : -1);
      outcome_.Mix(it && it->Combinable ? it->color() : -1);
    }
  outcome_.Mix(outcome_.score);
  outcome_.Mix(outcome_.frames);
}

}  // namespace gumdrop::harness
