// The base of every item component: the last part of every destruction, which either leaves a
// bonus item behind (a pending conversion), keeps the item on the field, or gives it back to
// the object pool.
#pragma once

#include "blocks/SquareItem.h"
#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/Task.h"
#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::items {

class Item;

class ItemBehaviour : public blocks::SquareItem {
 public:
  /// Pending bonus conversions carried out during the pre-win sequence; from the fifth on the
  /// bonus is dropped. Never reset by items (a level start does it).
  static inline engine::WorldLocal<int> finishBonusCounter{0};

  /// Starts the end of destruction (DestroyDelay) when this object is an active item.
  void DestroyBehaviour();
  /// The end of every destruction, see the class comment.
  engine::Task DestroyDelay(engine::Ref<Item> item);
  /// Takes the item off every square of its field and clears what ties it to this use.
  void OnDestroyItem(Item* item);

 protected:
  void Start() override {}
};

}  // namespace gumdrop::items
