// Where the bonus prediction leaves the move it found for the tutorial hand: the item to drag
// and the direction to drag it in. The move finder, which shows hints and guides the hand, takes
// it in and connects itself here; while nothing is connected the prediction only returns the
// items.
#pragma once

#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::items {
class Item;
}

namespace gumdrop::matching {

class HintTarget {
 public:
  virtual ~HintTarget() = default;
  /// `item` is to be dragged along `direction` (screen axes: x right, y up).
  virtual void SetTip(items::Item* item, engine::Vec3 direction) = 0;

  /// This game's receiver, or null.
  static inline engine::WorldLocal<HintTarget*> THIS{nullptr};
};

}  // namespace gumdrop::matching
