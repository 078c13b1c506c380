// The plain coloured candy.
#pragma once

#include "items/ItemKind.h"

namespace gumdrop::items {

class ItemSimple : public ItemKind {
  GUMDROP_COMPONENT(ItemSimple)
 public:
  /// A plain candy is never static once play has begun.
  bool IsStaticOnStart() const override;
  /// Swapped with a bonus item, the bonus item decides what happens.
  void Check(Item* item1, Item* item2) override;
};

}  // namespace gumdrop::items
