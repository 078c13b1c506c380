/*
 * Implements the parts of the level state that need no concrete controller: the selective copy,
 * the status query that falls back to Map, the fall-hold scan and the star count.
 */
#include "level/LevelState.h"

#include <algorithm>

namespace gumdrop::level {

LevelState::LevelState(const LevelState& o)
    : Component(o),
      currentLevel(o.currentLevel),
      FailedCost(o.FailedCost),
      ExtraFailedMoves(o.ExtraFailedMoves),
      ExtraFailedSecs(o.ExtraFailedSecs),
      squareWidth(o.squareWidth),
      waitAfterFall(o.waitAfterFall) {}

GameState LevelState::GetGameStatus() {
  return THIS ? THIS->GameStatus : GameState::Map;
}

bool LevelState::AnyFallHoldLeft() const {
  return std::any_of(_stopFall.begin(), _stopFall.end(),
                     [](const engine::Ref<engine::Object>& r) { return static_cast<bool>(r); });
}

void LevelState::CheckStars() {
  if (!levelData) return;
  const int s = Score.get();
  // The tests run in sequence, so one call can add several stars: with thresholds 100, 200 and
  // 300, a score of 250 goes from 0 to 2.
  if (s >= levelData->star1 && stars <= 0) stars = 1;
  if (s >= levelData->star2 && stars <= 1) stars = 2;
  if (s >= levelData->star3 && stars <= 2) stars = 3;
}

}  // namespace gumdrop::level
