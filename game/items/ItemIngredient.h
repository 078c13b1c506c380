// An ingredient: brought down to the bottom of its column; it never matches and is destroyed only
// at the end of its path (a fall that ends at the bottom is not checked against the ingredient
// goals, so it stays there).
#pragma once

#include "items/ItemKind.h"

namespace gumdrop::items {

class ItemIngredient : public ItemKind {
  GUMDROP_COMPONENT(ItemIngredient)
 public:
};

}  // namespace gumdrop::items
