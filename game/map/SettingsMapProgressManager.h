// The player's progress in the settings store:
//   "Level.007.StarsCount"  best stars of level 7 (the number has at least three digits)
//   "Level.007.Score"       the score saved with them
//   "LastLevel"             a level saved beyond the first level without stars
// Level 0 always counts as won, so level 1 is open from the first launch.
#pragma once

#include <string>

#include "map/IMapProgressManager.h"

namespace gumdrop::map {

class SettingsMapProgressManager : public IMapProgressManager {
 public:
  int LoadLevelStarsCount(int level) override;
  void SaveLevelStarsCount(int level, int starsCount) override;
  void SaveLevelStarsCount(int level, int starsCount, int score) override;
  void ClearLevelProgress(int level) override;
  /// The first level without stars. The scan resumes where the previous call stopped, so later
  /// calls never answer less during a run.
  int GetLastLevel() override;
  std::string GetLevelKey(int number) override;
  std::string GetScoreKey(int number) override;
  /// Three stars on levels 1 to 999 (a designer's shortcut).
  void OpenAllLevels();

  /// The level the player stands on: the first level without stars until told otherwise.
  int CurrentLevel();
  void SetCurrentLevel(int value) { currentLevel = value; }

  int currentLevel = 0;
  int tempsaveCounter = 0;

 private:
  void NoteLastLevel(int level);
};

}  // namespace gumdrop::map
