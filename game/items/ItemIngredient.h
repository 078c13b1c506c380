// An ingredient: brought down to the bottom of its column; it never matches and is destroyed only
// at the end of its path (the bonus-items issue adds its arrival at the bottom).
#pragma once

#include "items/ItemKind.h"

namespace gumdrop::items {

class ItemIngredient : public ItemKind {
  GUMDROP_COMPONENT(ItemIngredient)
 public:
};

}  // namespace gumdrop::items
