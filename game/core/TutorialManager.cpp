#include "core/TutorialManager.h"

#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "gui/Menu.h"
#include "gui/MenuReference.h"
#include "items/Item.h"

namespace gumdrop::core {

using level::GameState;

void TutorialManager::OnEnable() {
  waitToken_ = LevelManager::OnWaitForTutorial.Subscribe([this] { OnWaitForTutorial(); });
  sublevelToken_ = LevelManager::OnSublevelChanged.Subscribe([this] { OnSublevelChanged(); });
  moveToken_ = LevelManager::OnMove.Subscribe([this] { OnMove(); });
}

void TutorialManager::OnDisable() {
  LevelManager::OnWaitForTutorial.Unsubscribe(waitToken_);
  LevelManager::OnSublevelChanged.Unsubscribe(sublevelToken_);
  LevelManager::OnMove.Unsubscribe(moveToken_);
}

void TutorialManager::OnWaitForTutorial() {
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  if (lm->gameStatus() == GameState::ChangeSubLevel) {
    waitingForSublevel_ = true;
    return;
  }
  Decide();
}

void TutorialManager::OnSublevelChanged() {
  if (!waitingForSublevel_) return;
  waitingForSublevel_ = false;
  Decide();
}

void TutorialManager::Decide() {
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  bool hasTutorial = lm->levelData && lm->levelData->selectedTutorial > 0;
  if (!hasTutorial) {
    lm->SetGameStatus(GameState::Playing);
    return;
  }
  showing = true;
  // The tutorial's candies are the ones the designer placed: only they take a touch until the
  // player has touched one. A tutorial without such candies holds nothing back, or no candy at
  // all could be touched and the tutorial would never end.
  lm->tutorialTime = MarkUsable(true) > 0;
  gui::MenuReference::Show("Tutorials");
}

int TutorialManager::MarkUsable(bool tutorialRunning) {
  LevelManager* lm = LevelManager::THIS;
  field::FieldBoard* f = lm ? lm->field() : nullptr;
  if (!f) return 0;
  int usable = 0;
  for (items::Item* it : f->GetItems()) {
    it->tutorialUsableItem = tutorialRunning && it->tutorialItem;
    usable += it->tutorialUsableItem;
  }
  return usable;
}

void TutorialManager::OnMove() {
  if (!showing) return;
  showing = false;
  LevelManager* lm = LevelManager::THIS;
  if (!lm) return;
  lm->tutorialTime = false;
  MarkUsable(false);
  if (gui::Menu* m = gui::MenuReference::Find("Tutorials")) m->Close();
  if (lm->gameStatus() == GameState::Tutorial) lm->SetGameStatus(GameState::Playing);
}

}  // namespace gumdrop::core
