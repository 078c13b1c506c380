// Small helpers shared by the parts of Item (its .cpp files), not part of its face.
#pragma once

#include "level/LevelState.h"
#include "level/Vocabulary.h"

namespace gumdrop::items::item_parts {

using level::GameState;

inline level::LevelState* Controller() {
  return level::LevelState::THIS;
}

inline GameState State() {
  const level::LevelState* lm = Controller();
  return lm ? lm->gameStatus() : GameState::Map;
}

// Stars follow the score once the end-of-level rules exist; until then a score change has
// nothing more to update.
inline void CheckStars() {}

// A destruction needs the field to settle afterwards: the turn loop's pass (a running pass
// covers it through its waits).
inline void FindMatches() {
  if (level::LevelState* lm = Controller()) lm->FindMatches();
}

}  // namespace gumdrop::items::item_parts
