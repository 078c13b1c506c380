// Small helpers shared by the parts of Item (its .cpp files), not part of its face.
#pragma once

#include "core/LevelManager.h"
#include "level/Vocabulary.h"

namespace gumdrop::items::item_parts {

using level::GameState;

inline core::LevelManager* Controller() {
  return core::LevelManager::THIS;
}

inline GameState State() {
  const core::LevelManager* lm = Controller();
  return lm ? lm->gameStatus() : GameState::Map;
}

// Stars follow the score once the end-of-level rules exist; until then a score change has
// nothing more to update.
inline void CheckStars() {}

// A destruction needs the field to settle afterwards: the turn loop's pass (a running pass
// covers it through its waits).
inline void FindMatches() {
  if (core::LevelManager* lm = Controller()) lm->FindMatches();
}

}  // namespace gumdrop::items::item_parts
