// A piece standing on a square.
//
// Placeholder: the level controller needs an item's square, kind, pending kind and the
// conversion call, the destroying flag, the two items of the swap in progress and the idle
// direction nudge. The items issue gives items their whole life cycle and replaces this class.
#pragma once

#include <functional>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Object.h"
#include "level/Vocabulary.h"

namespace gumdrop::blocks {
class Square;
}

namespace gumdrop::items {

class Item : public engine::Component {
  GUMDROP_COMPONENT(Item)
 public:
  static inline engine::Ref<Item> usedItem;
  static inline engine::Ref<Item> usedItemSecond;

  engine::Ref<blocks::Square> square;
  level::ItemsTypes currentType = level::ItemsTypes::NONE;
  level::ItemsTypes nextType = level::ItemsTypes::NONE;
  bool destroying = false;
  bool dontDestroyForThisCombine = false;

  level::ItemsTypes NextType() const { return nextType; }
  void SetNextType(level::ItemsTypes t) { nextType = t; }
  /// Placeholder conversion: takes the pending kind at once.
  void ChangeType(std::function<void(Item*)> callback, bool dontDestroyForThisCombine,
                  bool destroyBlock);
  /// Placeholder nudge along the square's gravity; reports completion at once.
  void DirectionAnimation(std::function<void()> onDone);
};

}  // namespace gumdrop::items
