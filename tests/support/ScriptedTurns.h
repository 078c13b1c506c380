// Scripted turns on the level in play, each a real turn: the swap, its slide, destruction,
// falls, refills and cascades, until the field is still and the next swap can be made. Used by
// the result check (tests/game/turn/TurnResultTest.cpp) and by bench_turns, which plays the
// same turns with a clock and an allocation counter around each frame.
//
// Every turn takes the first swap, in reading order, that lines up three plain candies
// (core::FindSimpleSwap); when the field has none, it is reshuffled as play does. The level's
// goals are put out of reach and its limit raised, so the level stays in play however long the
// run. The outcome sums up the game: the score, the frames played and a hash of the field at the
// end (every cell's kind and colour), all of which a change that only makes the game faster
// must leave as they are.
//
// Header only, on the game's headers alone: the benchmarks include it without the test harness.
#pragma once

#include <cstdint>
#include <string>

#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "core/ScriptedSwap.h"
#include "field/FieldBoard.h"
#include "items/DestroyingPipeline.h"
#include "items/Item.h"
#include "level/IGoalCounter.h"
#include "level/LevelData.h"

namespace gumdrop::harness {

struct TurnRunOutcome {
  long turns = 0;       // swaps accepted and settled
  long frames = 0;      // every frame stepped from the first swap on, reshuffles included
  long reshuffles = 0;  // fields reshuffled because no swap lined up three
  int score = 0;
  uint64_t fieldHash = 1469598103934665603ull;  // FNV-1a over the last field and the score
  std::string error;                            // empty when every turn settled

  void Mix(int64_t v) {
    for (int i = 0; i < 8; ++i) {
      fieldHash ^= static_cast<uint64_t>(v >> (8 * i)) & 0xffu;
      fieldHash *= 1099511628211ull;
    }
  }
};

/// No pass running, dragging not blocked, nothing in the destroying pipeline, no item of the
/// field falling, bound for a square or being destroyed.
inline bool TurnFieldStill(core::LevelManager& lm) {
  if (lm.findMatchesStarted || lm.DragBlocked()) return false;
  if (items::DestroyingPipeline* p = items::DestroyingPipeline::THIS; p && p->Pending() > 0)
    return false;
  field::FieldBoard* f = lm.field();
  if (!f) return true;
  for (const items::Item* it : f->GetItems())
    if (it->falling || it->needFall || it->destroying || it->destroyNext || it->fallingID != 0)
      return false;
  return true;
}

/// Keeps the level in play for a long run: goals out of reach, a limit that does not run out.
inline void KeepLevelInPlay(core::LevelManager& lm) {
  if (!lm.levelData) return;
  lm.levelData->limit = 1000000;
  for (level::IGoalCounter* goal : lm.levelData->GetTargetCounters())
    goal->count = goal->Savecount = goal->preCount = 1000000;
}

/// Plays `turns` turns on the level in play (state Playing). `step` steps the game one frame
/// of 1/60 s; the caller may measure around it. A turn that does not settle within
/// `maxFramesPerTurn`, or a game that leaves play, ends the run with `error` set.
template <class StepFn>
TurnRunOutcome PlayScriptedTurns(int turns, StepFn&& step, int maxFramesPerTurn = 2400) {
  TurnRunOutcome out;
  core::LevelManager* lm = core::LevelManager::THIS;
  if (!lm || !lm->field() || lm->gameStatus() != level::GameState::Playing) {
    out.error = "the level is not in play";
    return out;
  }
  KeepLevelInPlay(*lm);
  // Steps until the game takes a move again: in play, and still for two frames running.
  auto settle = [&]() {
    int still = 0, used = 0;
    for (; used < maxFramesPerTurn && still < 2; ++used) {
      step();
      ++out.frames;
      lm = core::LevelManager::THIS;
      if (!lm) return false;
      still = lm->gameStatus() == level::GameState::Playing && TurnFieldStill(*lm) ? still + 1 : 0;
    }
    return still >= 2;
  };
  while (out.turns < turns) {
    core::CellSwap swap;
    if (!core::FindSimpleSwap(*lm->field(), swap)) {
      // No swap lines up three: the field is reshuffled, as play does when no move is left.
      if (++out.reshuffles > 50) {
        out.error = "the field has no swap left after 50 reshuffles";
        break;
      }
      lm->NoMatches();
      if (!settle()) {
        out.error = "a reshuffle did not settle";
        break;
      }
      continue;
    }
    if (!core::ScriptedSwap(*lm, swap)) {
      out.error = "turn " + std::to_string(out.turns + 1) + ": the swap was not taken";
      break;
    }
    if (!settle()) {
      out.error = "turn " + std::to_string(out.turns + 1) + " did not settle (state " +
                  std::string(level::EnumName(lm ? lm->gameStatus() : level::GameState::Map)) + ")";
      break;
    }
    ++out.turns;
  }
  if (!lm) return out;
  out.score = core::LevelManager::Score;
  const field::FieldBoard* f = lm->field();
  for (int row = 0; f && row < f->fieldData.maxRows; ++row)
    for (int col = 0; col < f->fieldData.maxCols; ++col) {
      blocks::Square* sq = f->GetSquare(col, row);
      const items::Item* it = sq ? sq->item.get() : nullptr;
      out.Mix(it ? static_cast<int>(it->currentType) : -1);
      out.Mix(it && it->Combinable ? it->color() : -1);
    }
  out.Mix(out.score);
  out.Mix(out.frames);
  return out;
}

}  // namespace gumdrop::harness
