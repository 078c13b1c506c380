// Drawing order of an item with several pictures: its sprites, taken in their present order,
// get `order`, `order` + 1, ... so that they keep their stacking among themselves above or below
// the neighbouring items. Returns the order after the last one.
#pragma once

#include <algorithm>
#include <vector>

#include "gumdrop/engine/SpriteRenderer.h"
#include "items/Item.h"

namespace gumdrop::items {

inline int OrderSpritesFrom(const Item& item, int order) {
  std::vector<engine::SpriteRenderer*> sprites = item.GetSpriteRenderers();
  std::stable_sort(sprites.begin(), sprites.end(),
                   [](const engine::SpriteRenderer* a, const engine::SpriteRenderer* b) {
                     return a->sortingOrder < b->sortingOrder;
                   });
  for (engine::SpriteRenderer* r : sprites) r->sortingOrder = order++;
  return order;
}

}  // namespace gumdrop::items
