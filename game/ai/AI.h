// The move finder.
//
// The level controller starts its possible-move check on `PrepareGame` and `Playing`. The check
// does not search the field for a swap that makes a line: it ends at once having found nothing,
// so no hint is shown and a field left without a possible move is not reshuffled by it. What it
// does: the look-up of a ready-made 2 × 2 block of one colour (the field's clean-up removes those
// too) and the tutorial hand's item and direction, which the bonus prediction writes.
#pragma once

#include <memory>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/Task.h"
#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::items {
class Item;
}
namespace gumdrop::field {
class FieldBoard;
}
namespace gumdrop::matching {
class Combine;
}

namespace gumdrop::ai {

class AI : public engine::Component {
  GUMDROP_COMPONENT(AI)
 public:
  static inline engine::WorldLocal<AI*> THIS{nullptr};
  int checksStarted = 0;  // how often the level controller asked for a check
  /// Direction in which the hinted item must be dragged (screen axes: x right, y up).
  engine::Vec3 vDirection;
  /// The hint may be shown: the search sets it once it has waited its first second; a move that
  /// begins clears it.
  bool allowShowTip = false;

  engine::Task CheckPossibleCombines();

  /// The item the hint (or the tutorial hand) asks the player to drag.
  items::Item* TipItem() const;
  void SetTipItem(items::Item* item);

  /// A ready-made 2 × 2 block of one colour on the level's current field, or null.
  std::shared_ptr<matching::Combine> GetMarmaladeCombines() const;
  /// The same on a given field: for each colour, column and row, the square and its left,
  /// upper and upper-left neighbours holding combinable items of that colour.
  static std::shared_ptr<matching::Combine> GetMarmaladeCombines(const field::FieldBoard& field);

 protected:
  void Awake() override { THIS = this; }
  void OnDestroy() override {
    if (THIS == this) THIS = nullptr;
  }

 private:
  engine::Ref<items::Item> tipItem;
};

}  // namespace gumdrop::ai
