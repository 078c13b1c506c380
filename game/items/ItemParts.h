// Small helpers shared by the parts of Item (its .cpp files), not part of its face.
#pragma once

#include "level/LevelState.h"
#include "level/Vocabulary.h"

namespace gumdrop::items {
class Item;
}

namespace gumdrop::items::item_parts {

using level::GameState;

inline level::LevelState* Controller() {
  return level::LevelState::THIS;
}

inline GameState State() {
  const level::LevelState* lm = Controller();
  return lm ? lm->gameStatus() : GameState::Map;
}

// Every score change re-counts the stars the level has earned.
inline void CheckStars() {
  if (level::LevelState* lm = Controller()) lm->CheckStars();
}

// A destruction needs the field to settle afterwards: the turn loop's pass (a running pass
// covers it through its waits).
inline void FindMatches() {
  if (level::LevelState* lm = Controller()) lm->FindMatches();
}

// Whether the item stands on a jelly square (its effects then spread jelly).
bool OnJelly(const Item* item);

}  // namespace gumdrop::items::item_parts
