#include "purse/InitScript.h"

#include <algorithm>

#include "gumdrop/engine/Settings.h"
#include "level/CrosssceneData.h"
#include "level/LevelState.h"
#include "level/MapEvents.h"

namespace gumdrop::purse {

using engine::Settings;

void InitScript::Awake() {
  Instance = this;
  // The first launch fills the purse: a full set of lives and some gems to start with.
  if (Settings::GetInt("Lauched", 0) == 0) {
    Settings::SetInt("Lifes", CapOfLife);
    Settings::SetInt("Gems", FirstGems);
    Settings::SetInt("Music", 1);
    Settings::SetInt("Sound", 1);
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

void InitScript::AddLife(int count) {
  SetLife(std::min(CapOfLife, GetLife() + count));
}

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
  Settings::SetInt("OpenLevel", num);
  Settings::SaveOrWarn("the level to open (OpenLevel)");
  openLevel = num;
  level::CrosssceneData::openNextLevel = false;
  if (level::LevelState* lm = level::LevelState::THIS) lm->OpenLevelMenu(num);
}

void InitScript::OnEnable() {
  levelSelectedToken =
      level::MapEvents::LevelSelected.Subscribe([this](int n) { OpenMenuPlay(n); });
}

void InitScript::OnDisable() {
  level::MapEvents::LevelSelected.Unsubscribe(levelSelectedToken);
}

void InitScript::ShowGemsReward(int amount) {
  ++gemsRewardsShown;
  lastGemsReward = amount;
}

}  // namespace gumdrop::purse
