// The tutorial controller: decides when the tutorial state gives way to play.
//
// On entering the tutorial state a level without a tutorial goes to `Playing` at once. A level
// with one shows its tutorial and stays in `Tutorial` (input works as in play) until the first
// resolution pass raises `OnMove`. Meanwhile only the tutorial's candies (the ones the designer
// placed) take a touch, until the player has touched one of them. When the level is moving to its
// next field the controller first waits for `OnSublevelChanged`.
#pragma once

#include "gumdrop/engine/Component.h"
#include "level/GameStateEvents.h"

namespace gumdrop::core {

class TutorialManager : public engine::Component {
  GUMDROP_COMPONENT(TutorialManager)
 public:
  bool showing = false;  // a tutorial is on screen

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnWaitForTutorial();
  void OnSublevelChanged();
  void OnMove();
  void Decide();
  /// Marks the tutorial's candies of the field as the ones that may be touched (or, with false,
  /// clears every mark); returns how many are marked.
  int MarkUsable(bool tutorialRunning);

  level::GameStateEvents::Token waitToken_ = 0, sublevelToken_ = 0, moveToken_ = 0;
  bool waitingForSublevel_ = false;
};

}  // namespace gumdrop::core
