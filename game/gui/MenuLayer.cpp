#include "gui/MenuLayer.h"

#include "gui/BoostIcon.h"
#include "gui/Menu.h"
#include "gui/MenuReference.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/World.h"
#include "level/CrosssceneData.h"
#include "level/LevelState.h"
#include "purse/InitScript.h"
#include "system/DebugSettings.h"
#include "system/SoundBase.h"

namespace gumdrop::gui {

using level::GameState;
using level::LevelState;

namespace {

// The scene that shows the map after a level (one scene holds both the map and the level).
constexpr const char* kMapScene = "game";

engine::World& W() {
  return engine::World::Current();
}

bool InLevel(GameState s) {
  return s != GameState::Map;
}

void SetText(Menu& menu, const char* child, const std::string& text) {
  engine::SceneObject* o = menu.gameObject()->Find(child);
  if (auto* label = o ? o->GetComponent<engine::TextLabel>() : nullptr) label->text = text;
}

void SetShown(Menu& menu, const char* child, bool shown) {
  if (engine::SceneObject* o = menu.gameObject()->Find(child)) o->SetActive(shown);
}

// The end windows tell what happened: the continue offer's two forms (the limit ran out, a bomb
// went off) with its price, and the stars and score of a won or lost level.
void FillEndWindow(Menu& menu, const LevelState& lm) {
  const std::string& name = menu.menuName();
  const bool timed = lm.levelData && lm.levelData->limitType == level::LIMIT::TIME;
  if (name == "PreFailed") {
    const bool bomb = menu.mode == "SetBombFailed";
    SetShown(menu, "LimitPanel", !bomb);
    SetShown(menu, "BombPanel", bomb);
    SetText(menu, "LimitPanel", timed ? "Out of time!" : "Out of moves!");
    std::string gain = bomb    ? "5 more turns for every bomb"
                       : timed ? "+" + std::to_string(lm.ExtraFailedSecs) + " seconds"
                               : "+" + std::to_string(lm.ExtraFailedMoves) + " moves";
    SetText(menu, "Offer", gain + " for " + std::to_string(lm.FailedCost) + " gems");
  } else if (name == "MenuComplete") {
    SetText(menu, "Stars", "Stars: " + std::to_string(lm.stars) + " of 3");
    SetText(menu, "Score", "Score: " + std::to_string(LevelState::Score.get()));
  } else if (name == "MenuFailed") {
    SetText(menu, "Message", "Score: " + std::to_string(LevelState::Score.get()));
  }
}

}  // namespace

void MenuLayer::OnShown(Menu& menu) {
  if (const LevelState* lm = LevelState::THIS) FillEndWindow(menu, *lm);
  // Each level's start menu begins with no pre-level booster chosen.
  if (menu.menuName() == "MenuPlay")
    for (BoostIcon* icon : menu.gameObject()->GetComponentsInChildren<BoostIcon>(true))
      icon->InitBoost();
}

void MenuLayer::OnQuitPressed(Menu& menu) {
  LevelState* lm = LevelState::THIS;
  menu.Close();
  if (!lm || !InLevel(lm->gameStatus())) return;
  // Leaving a level gives it up: the life spent to start it is not given back.
  W().clock.timeScale = 1;
  lm->SetGameStatus(GameState::Map);
  W().LoadScene(W().ActiveSceneName());
}

void MenuLayer::OnBannerWaiting(Menu& menu) {
  const LevelState* lm = LevelState::THIS;
  if (lm && lm->gameStatus() == GameState::Playing) return;
  if (auto* anim = menu.gameObject()->GetComponent<engine::Animator>()) anim->speed = 0;
}

void MenuLayer::OnOpened(Menu& menu) {
  LevelState* lm = LevelState::THIS;
  const std::string& name = menu.menuName();
  if (name == "PrePlay") {
    // The start menu has shown the goals: play begins through the tutorial state, and a level
    // against the clock starts its timer sound.
    menu.Close();
    if (lm && lm->levelData && lm->levelData->limitType == level::LIMIT::TIME)
      system::SoundBase::PlayOneShot("timer");
    if (lm) lm->SetGameStatus(GameState::Tutorial);
  } else if (name == "MenuPause") {
    // A tutorial pauses as play does, and the pause gives it back.
    if (lm && (lm->gameStatus() == GameState::Playing || lm->gameStatus() == GameState::Tutorial)) {
      lm->pausedFrom = lm->gameStatus();
      lm->SetGameStatus(GameState::Pause);
    }
  }
}

void MenuLayer::OnClosed(Menu& menu) {
  LevelState* lm = LevelState::THIS;
  const std::string& name = menu.menuName();
  if (lm && W().ActiveSceneName() == "game" && lm->gameStatus() == GameState::Pause)
    lm->SetGameStatus(GameState::WaitAfterClose);

  if (name == "MenuComplete") {
    if (lm) engine::Settings::SetInt("OpenLevel", lm->currentLevel + 1);
    engine::Settings::SaveOrWarn("the next level to open (OpenLevel)");
    level::CrosssceneData::openNextLevel = true;
    W().LoadScene(kMapScene);
  } else if (name == "Settings") {
    if (lm && InLevel(lm->gameStatus())) {
      W().clock.timeScale = 1;
      lm->SetGameStatus(GameState::Map);
      W().LoadScene(W().ActiveSceneName());
    } else {
      W().LoadScene("main");
    }
  } else if (name == "MenuFailed") {
    if (lm && lm->gameStatus() == GameState::GameOver) lm->SetGameStatus(GameState::Map);
  } else if (name == "MenuPreGameOver") {
    MenuReference::ShowByPath("Canvas/MenuGameOver");
  } else if (name == "PreFailed") {
    // Closing the continue offer is giving up.
    if (lm) lm->GiveUpOffer();
  }
}

void MenuLayer::OnPlayPressed(Menu& menu) {
  LevelState* lm = LevelState::THIS;
  purse::InitScript* wallet = purse::InitScript::Instance;
  const std::string& name = menu.menuName();
  if (name == "MenuPlay") {
    // A level that can't be loaded costs no life: the player reads why instead.
    if (lm && !lm->CheckLevelOpens()) {
      menu.Close();
      return;
    }
    bool ai = lm && lm->debugSettings() && lm->debugSettings()->AI;
    if (purse::InitScript::GetLife() > 0 || ai) {
      if (wallet) wallet->SpendLife(1);
      menu.Close();
      if (lm) lm->SetGameStatus(GameState::PrepareGame);
    } else {
      MenuReference::Show("LiveShop");
    }
  } else if (name == "MenuPause") {
    menu.Close();  // passes through WaitAfterClose
    if (lm) lm->SetGameStatus(lm->pausedFrom);
  } else if (name == "MenuFailed") {
    menu.Close();
    if (lm && lm->gameStatus() == GameState::GameOver) lm->SetGameStatus(GameState::Map);
  } else if (name == "MenuPreGameOver") {
    if (wallet && wallet->SpendGems(kPreGameOverPrice)) {
      if (lm) lm->SetGameStatus(GameState::WaitAfterClose);
    } else {
      MenuReference::Show("GemsShop");
    }
  } else if (name == "PreFailed") {
    // Continue after the limit ran out, paid with gems (the offer's advert button pays with an
    // advert instead: ShowAds).
    if (!lm) return;
    // An offer already answered takes no second payment.
    if (lm->OfferAnswered()) return;
    if (wallet && wallet->SpendGems(lm->FailedCost)) {
      lm->GoOnFailed();  // the offer leaves with its banner, then play goes on
    } else {
      MenuReference::Show("GemsShop");
    }
  } else {
    menu.Close();
  }
}

}  // namespace gumdrop::gui
