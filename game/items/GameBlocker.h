// While one of these exists, falling pauses: every fall task holds at its next step and squares
// start no new falls. A two-bonus swap puts one on the dragged item, so the pair's effect plays
// out before anything drops into the gap; it goes away when that item's object is disabled.
// A hold that could last for good carries its own time-out: after `maxSeconds` of game time
// the blocker lets falling go on, with a warning (no pair effect ever takes that long).
#pragma once

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Task.h"

namespace gumdrop::items {

class GameBlocker : public engine::Component {
  GUMDROP_COMPONENT(GameBlocker)

 public:
  float maxSeconds = 5.0f;

 protected:
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Task Expire();
};

}  // namespace gumdrop::items
