// What the purse asks of the level controller and its windows (through level::LevelState): the
// start menu of a level chosen on the map, the shop and reward windows, the continue of a failed
// level and the rewarded advert.
#include "ads/AdsPlaceholder.h"
#include "core/LevelManager.h"
#include "gui/Menu.h"
#include "gui/MenuReference.h"
#include "gumdrop/engine/SceneObject.h"
#include "purse/InitScript.h"

namespace gumdrop::core {

using level::GameState;

void LevelManager::OpenLevelMenu(int num) {
  MenuPlayEvent();
  LoadLevel();
  // A level that can't be loaded has no goals to show and can't be played: the player is told
  // why instead of being offered it.
  if (!levelData) {
    ShowLevelError(num, levelLoadError);
    return;
  }
  gui::MenuReference::Show("MenuPlay");
}

bool LevelManager::ShowWindow(std::string_view name) {
  return gui::MenuReference::Show(name);
}

void LevelManager::CloseWindow(std::string_view name) {
  if (gui::Menu* menu = gui::MenuReference::Find(name);
      menu && menu->gameObject()->activeInHierarchy())
    menu->Close();
}

bool LevelManager::WindowShowing(std::string_view name) const {
  gui::Menu* menu = gui::MenuReference::Find(name);
  return menu && menu->gameObject()->activeInHierarchy();
}

void LevelManager::GoOnFailed() {
  if (GameStatus != GameState::PreFailed && GameStatus != GameState::BombFailed) return;
  // The limit's offer adds moves or seconds; the bombs' offer only gives the bombs more turns.
  // The offer closes when its banner has left and play goes on.
  ContinueAfterOffer(GameStatus == GameState::PreFailed);
}

void LevelManager::ShowRewardedAdvert() {
  ads::AdsPlaceholder::ShowRewardAd([](bool watchedToEnd) {
    purse::InitScript* wallet = purse::InitScript::Instance;
    if (!wallet) return;
    if (watchedToEnd)
      wallet->ShowReward();
    else
      wallet->currentReward = level::RewardsType::NONE;  // an advert closed early pays nothing
  });
}

}  // namespace gumdrop::core
