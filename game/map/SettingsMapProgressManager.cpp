/*
 * Builds the settings keys for a level's stars and score, and reads and writes them through the
 * shared Settings store. Both save methods write their values first and then call NoteLastLevel,
 * whose scan for the first level without stars has to see them.
 */
#include "map/SettingsMapProgressManager.h"

#include <cstdlib>

#include "gumdrop/engine/Settings.h"

namespace gumdrop::map {

using engine::Settings;

namespace {

// The level number with at least three digits: 7 -> "007", 1000 -> "1000", -4 -> "-004".
std::string Padded(int number) {
  // Widened first, because the absolute value of the lowest int does not fit in an int.
  std::string digits = std::to_string(std::abs(static_cast<long long>(number)));
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return number < 0 ? "-" + digits : digits;
}

}  // namespace

std::string SettingsMapProgressManager::GetLevelKey(int number) {
  return "Level." + Padded(number) + ".StarsCount";
}

std::string SettingsMapProgressManager::GetScoreKey(int number) {
  return "Level." + Padded(number) + ".Score";
}

int SettingsMapProgressManager::LoadLevelStarsCount(int level) {
  if (level == 0) return 1;
  return Settings::GetInt(GetLevelKey(level), 0);
}

void SettingsMapProgressManager::NoteLastLevel(int level) {
  if (GetLastLevel() < level) Settings::SetInt("LastLevel", level);
  Settings::SaveOrWarn("the stars of level " + std::to_string(level));
}

void SettingsMapProgressManager::SaveLevelStarsCount(int level, int starsCount) {
  Settings::SetInt(GetLevelKey(level), starsCount);
  NoteLastLevel(level);
}

void SettingsMapProgressManager::SaveLevelStarsCount(int level, int starsCount, int score) {
  Settings::SetInt(GetLevelKey(level), starsCount);
  Settings::SetInt(GetScoreKey(level), score);
  NoteLastLevel(level);
}

void SettingsMapProgressManager::ClearLevelProgress(int level) {
  Settings::DeleteKey(GetLevelKey(level));
}

// With stars on levels 1 to 3 the counter passes 0, 1, 2 and 3 and stops at 4.
int SettingsMapProgressManager::GetLastLevel() {
  while (LoadLevelStarsCount(tempsaveCounter) >= 1) ++tempsaveCounter;
  return tempsaveCounter;
}

void SettingsMapProgressManager::OpenAllLevels() {
  for (int n = 1; n <= 999; ++n) SaveLevelStarsCount(n, 3);
}

int SettingsMapProgressManager::CurrentLevel() {
  // 0 stands for not set yet. It can't be mistaken for a scan result, since level 0 counts as one
  // star and the scan moves past it.
  if (currentLevel == 0) currentLevel = GetLastLevel();
  return currentLevel;
}

}  // namespace gumdrop::map
