// What survives a reload of the game scene besides the settings store: the scene is reloaded
// after every level to return to the map, and these values say what happened. Each World (each
// game) has its own.
#pragma once

#include <string>

#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::level {

struct CrosssceneData {
  static inline engine::WorldLocal<bool> openNextLevel{false};
  static inline engine::WorldLocal<bool> win{false};
  /// Levels started since the application started (drives the rating request).
  static inline engine::WorldLocal<int> passLevelCounter{0};
  static inline engine::WorldLocal<int> totalLevels{0};
  static inline engine::WorldLocal<std::string> selectedLanguage;

  /// Back to the values of a fresh start (tests, and a new game session).
  static void Reset() {
    openNextLevel = false;
    win = false;
    passLevelCounter = 0;
    totalLevels = 0;
    selectedLanguage->clear();
  }
};

}  // namespace gumdrop::level
