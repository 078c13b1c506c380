// One orientation of a drawn bonus shape, cropped to its occupied cells' bounding box, with its
// base node (where its longest lines cross); and a drawn shape in all its orientations.
#pragma once

#include <vector>

#include "level/Vocabulary.h"
#include "matching/ItemTemplate.h"

namespace gumdrop::matching {

struct Matrix {
  std::vector<ItemTemplate> matrix;  // row-major, top-left cell at (0, 0)
  engine::Vec2 nodeItem;

  Matrix DeepCopy() const { return *this; }
};

struct TypeMatrix {
  level::ItemsTypes itemType = level::ItemsTypes::NONE;
  std::vector<Matrix> matrices;
};

/// A run of cells.
struct MyStruct {
  std::vector<ItemTemplate> items;
};

}  // namespace gumdrop::matching
