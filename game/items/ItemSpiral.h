// A spiral: a colourless piece destroyed by hits next to it (DestroyByNeighbour) and by effects.
// Its destruction takes no layer off its square. It never moves while play is on.
#pragma once

#include "items/ItemKind.h"

namespace gumdrop::items {

class ItemSpiral : public ItemKind {
  GUMDROP_COMPONENT(ItemSpiral)
 public:
  void Destroy(Item* item1, Item* item2) override;
  /// Not static while the game is being played; otherwise as the template says.
  bool IsStaticOnStart() const override;
  void SetOrder(int order) override;
  Item* GetParentItem() const override { return const_cast<ItemSpiral*>(this); }
};

}  // namespace gumdrop::items
