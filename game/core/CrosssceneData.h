// What survives a reload of the game scene besides the settings store: the scene is reloaded
// after every level to return to the map, and these values say what happened.
#pragma once

#include <string>

namespace gumdrop::core {

struct CrosssceneData {
  static inline bool openNextLevel = false;
  static inline bool win = false;
  /// Levels started since the application started (drives the rating request).
  static inline int passLevelCounter = 0;
  static inline int totalLevels = 0;
  static inline std::string selectedLanguage;

  /// Back to the values of a fresh start (tests, and a new game session).
  static void Reset() {
    openNextLevel = false;
    win = false;
    passLevelCounter = 0;
    totalLevels = 0;
    selectedLanguage.clear();
  }
};

}  // namespace gumdrop::core
