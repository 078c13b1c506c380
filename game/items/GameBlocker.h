// While one of these exists, falling pauses: every fall task holds at its next step and squares
// start no new falls. A two-bonus swap puts one on the dragged item, so the pair's effect plays
// out before anything drops into the gap; it goes away when that item's object is disabled.
#pragma once

#include "gumdrop/engine/Component.h"

namespace gumdrop::items {

class GameBlocker : public engine::Component {
  GUMDROP_COMPONENT(GameBlocker)

 protected:
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace gumdrop::items
