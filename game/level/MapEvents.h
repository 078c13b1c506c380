// What the level map tells the rest of the game: the player picked a level button, and the map
// found a level reached that was not reached before. The map (above) raises them; the purse
// hears them (it remembers the level to open and shows its start menu). Owned here so that
// neither side includes the other. One list per World (per game); the argument is the level
// number, from 1.
#pragma once

#include "level/EventList.h"

namespace gumdrop::level {

struct MapEvents {
  static inline WorldEvents<int> LevelSelected;
  static inline WorldEvents<int> OnLevelReached;
};

}  // namespace gumdrop::level
