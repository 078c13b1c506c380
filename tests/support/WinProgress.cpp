/*
 * Raises a won level's saved records without lowering any, then saves them and marks the win.
 */
#include "support/WinProgress.h"

#include <string>

#include "gumdrop/engine/Settings.h"
#include "level/CrosssceneData.h"
#include "map/SettingsMapProgressManager.h"

namespace gumdrop::harness {

void WriteWinProgress(int level, int stars, int score) {
  using engine::Settings;
  const std::string starsKey = map::SettingsMapProgressManager().GetLevelKey(level);
  // A missing key reads as 0, so a win with 0 stars writes nothing here.
  if (Settings::GetInt(starsKey, 0) < stars) Settings::SetInt(starsKey, stars);
  const std::string scoreKey = "Score" + std::to_string(level);
  if (Settings::GetInt(scoreKey, 0) < score) Settings::SetInt(scoreKey, score);
  // Level 5 with 5 reached stores 6; level 3 played after that leaves the 6 alone.
  if (level >= Settings::GetInt("ReachedLevel", 0)) Settings::SetInt("ReachedLevel", level + 1);
  Settings::SaveOrWarn("the progress of a won level");
  level::CrosssceneData::win = true;
}

}  // namespace gumdrop::harness
