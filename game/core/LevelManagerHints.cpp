// The level controller's side of the move finder: the automatic player's moves, made by scripted
// touches on the same drag path as a finger's, and what it does when no move is left.
#include <cmath>
#include <cstdlib>

#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "core/ScriptedSwap.h"
#include "items/Item.h"

namespace gumdrop::core {

bool LevelManager::PlayHintMove(items::Item* item, engine::Vec3 direction) {
  const blocks::Square* from = item ? item->square.get() : nullptr;
  if (!from) return false;
  // Screen axes have y up; rows grow downwards.
  const int dc = static_cast<int>(std::lround(direction.x));
  const int dr = -static_cast<int>(std::lround(direction.y));
  if (std::abs(dc) + std::abs(dr) != 1) return false;
  // A finger pressed on the item and slid one square along the direction: the drag step the
  // player's touch goes through.
  const bool made = ScriptedSwap(*this, {from->col, from->row, from->col + dc, from->row + dr});
  if (made) automaticNoMoveSearches = 0;
  return made;
}

void LevelManager::NoMoveForAutomaticPlayer() {
  // The search leaves a field without a move to the automatic player, which looks a few times
  // (the field may still be settling) and then asks for the reshuffle a player would get: else
  // its game would stand still for ever.
  if (GameStatus != level::GameState::Playing) return;
  if (++automaticNoMoveSearches < kAutomaticNoMoveSearches) return;
  automaticNoMoveSearches = 0;
  NoMatches();
}

}  // namespace gumdrop::core
