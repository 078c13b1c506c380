// One cell of a pattern or group grid: its (column, row) inside the grid and whether it is
// occupied. Cells of a grid built from a group on the field also point at the item there.
#pragma once

#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Object.h"

namespace gumdrop::items {
class Item;
}

namespace gumdrop::matching {

struct ItemTemplate {
  engine::Vec2 position;
  bool item = false;
  float angleToNode = 0;     // carried with the cell; no rule reads it
  float distanceToNode = 0;  // carried with the cell; no rule reads it
  engine::Ref<items::Item> itemRef;

  ItemTemplate() = default;
  ItemTemplate(engine::Vec2 pos, bool occupied) : position(pos), item(occupied) {}
  ItemTemplate DeepCopy() const { return *this; }
};

/// Two cells are equal when both are occupied or both free, at the same place.
struct ElementComparer {
  static bool SamePosition(const ItemTemplate& a, const ItemTemplate& b) {
    return (a.position - b.position).SqrLength() < 9.999999e-11f;
  }
  static bool Equals(const ItemTemplate& a, const ItemTemplate& b) {
    return a.item == b.item && SamePosition(a, b);
  }
};

}  // namespace gumdrop::matching
