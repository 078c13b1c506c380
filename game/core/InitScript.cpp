/*
 * Keeps lives, gems and booster counts in Settings: the getters read the stored value, and the
 * setters raise negatives to zero and save at once. Spending and adding go through these, so they
 * share the floor and the save. OpenMenuPlay stores the chosen level and has LevelManager load it
 * before the menu appears.
 */
#include "core/InitScript.h"

#include <algorithm>

#include "core/CrosssceneData.h"
#include "core/LevelManager.h"
#include "gui/MenuReference.h"
#include "gumdrop/engine/Settings.h"

namespace gumdrop::core {

using engine::Settings;

void InitScript::Awake() {
  Instance = this;
  // The first launch fills the purse: a full set of lives and some gems to start with.
  if (Settings::GetInt("Lauched", 0) == 0) {
    Settings::SetInt("Lifes", CapOfLife);
    Settings::SetInt("Gems", FirstGems);
    Settings::SetInt("Music", 1);
    Settings::SetInt("Sound", 1);
    // This must be the key the check above reads, odd spelling included, or every launch would
    // reset lives and gems.
    Settings::SetInt("Lauched", 1);
    Settings::SaveOrWarn("the first launch's lives, gems and sound switches");
  }
}

int InitScript::GetLife() {
  return Settings::GetInt("Lifes", 0);
}
int InitScript::GetGems() {
  return Settings::GetInt("Gems", 0);
}

void InitScript::SetLife(int lives) {
  Settings::SetInt("Lifes", std::max(0, lives));
  Settings::SaveOrWarn("the lives (Lifes)");
}

void InitScript::SetGems(int gems) {
  Settings::SetInt("Gems", std::max(0, gems));
  Settings::SaveOrWarn("the gems (Gems)");
}

int InitScript::GetBoost(level::BoostType type) {
  return Settings::GetInt(level::BoosterKey(type), 0);
}

void InitScript::SetBoost(level::BoostType type, int count) {
  Settings::SetInt(level::BoosterKey(type), std::max(0, count));
  Settings::SaveOrWarn("the booster count (" + level::BoosterKey(type) + ")");
}

void InitScript::SpendLife(int count) {
  SetLife(GetLife() - count);
}

// SetLife bounds the count only from below, so the cap is applied here: with a cap of 5, 4 + 3 is
// stored as 5.
void InitScript::AddLife(int count) {
  SetLife(std::min(CapOfLife, GetLife() + count));
}

// A balance of 30 covers a price of 30 and leaves 0; with 29 nothing changes and the result is
// false.
bool InitScript::SpendGems(int count) {
  if (GetGems() < count) return false;
  SetGems(GetGems() - count);
  return true;
}

void InitScript::SpendBoost(level::BoostType type) {
  SetBoost(type, GetBoost(type) - 1);
}

void InitScript::ShowRate() {
  ++rateRequests;
}

void InitScript::OpenMenuPlay(int num) {
  // Stored before LoadLevel runs, because that call takes its level number from this setting, not
  // from num.
  Settings::SetInt("OpenLevel", num);
  Settings::SaveOrWarn("the level to open (OpenLevel)");
  openLevel = num;
  CrosssceneData::openNextLevel = false;
  if (LevelManager* lm = LevelManager::THIS) {
    lm->MenuPlayEvent();
    lm->LoadLevel();
    // A level that can't be loaded has no goals to show and can't be played: the player is
    // told why instead of being offered it.
    if (!lm->levelData) {
      lm->ShowLevelError(num, lm->levelLoadError);
      return;
    }
  }
  gui::MenuReference::Show("MenuPlay");
}

void InitScript::ShowGemsReward(int amount) {
  ++gemsRewardsShown;
  lastGemsReward = amount;
}

}  // namespace gumdrop::core
