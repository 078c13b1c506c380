// An ingredient: brought down to the bottom of its column; it never matches, takes no part in a
// swap's combination, and is destroyed only at the end of its path. Whenever it stops falling
// the reach-bottom goals look at the bottom row.
#pragma once

#include "items/ItemKind.h"

namespace gumdrop::items {

class ItemIngredient : public ItemKind {
  GUMDROP_COMPONENT(ItemIngredient)
 public:
  void Check(Item*, Item*) override {}
  void Destroy(Item* item1, Item* item2) override;
  void SetOrder(int order) override;
  void OnStopFall() override;
};

}  // namespace gumdrop::items
