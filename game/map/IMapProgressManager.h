// How the map reads and writes the player's progress: the best stars of each level, its score,
// and the last level reached. The settings store is the game's one implementation
// (SettingsMapProgressManager); tests and tools may put another in its place
// (LevelsMap::OverrideMapProgressManager).
#pragma once

#include <string>

namespace gumdrop::map {

class IMapProgressManager {
 public:
  virtual ~IMapProgressManager() = default;

  /// The best stars earned on a level, 0 when it was never won.
  virtual int LoadLevelStarsCount(int level) = 0;
  virtual void SaveLevelStarsCount(int level, int starsCount) = 0;
  /// Forgets the stars of a level.
  virtual void ClearLevelProgress(int level) = 0;
  /// The first level without stars.
  virtual int GetLastLevel() = 0;
  virtual std::string GetLevelKey(int number) = 0;
  virtual std::string GetScoreKey(int number) = 0;
  /// Saves the stars and the score of a level together.
  virtual void SaveLevelStarsCount(int level, int starsCount, int score) = 0;
};

}  // namespace gumdrop::map
