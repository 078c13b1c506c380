// The move finder.
//
// Placeholder: the level controller starts its possible-move check on `PrepareGame` and
// `Playing`. The move-finder issue fills in the search and the hint; until then the check ends
// at once having found nothing to report.
#pragma once

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Task.h"

namespace gumdrop::ai {

class AI : public engine::Component {
  GUMDROP_COMPONENT(AI)
 public:
  static inline AI* THIS = nullptr;
  int checksStarted = 0;  // how often the level controller asked for a check

  engine::Task CheckPossibleCombines();

 protected:
  void Awake() override { THIS = this; }
  void OnDestroy() override {
    if (THIS == this) THIS = nullptr;
  }
};

}  // namespace gumdrop::ai
