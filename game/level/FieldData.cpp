/*
 * Builds, copies and indexes a field's cells, and turns their block and obstacle description into
 * layer stacks.
 */
#include "level/FieldData.h"

#include <algorithm>

#include "level/HashCode.h"

namespace gumdrop::level {

FieldData::FieldData() : hashCode(HashCode::Next()), levelSquares(81) {}

FieldData FieldData::DeepCopy() const {
  FieldData copy(*this);
  copy.hashCode = HashCode::Next();
  // The member-wise copy above brought the cells over as they were; each is replaced by its own
  // deep copy.
  for (size_t i = 0; i < levelSquares.size(); ++i)
    copy.levelSquares[i] = levelSquares[i].DeepCopy();
  return copy;
}

void FieldData::ConvertToLayered() {
  if (layers != 0) return;
  for (SquareBlocks& cell : levelSquares) {
    // Cells that already have a stack keep it, and holes stay without layers.
    if (!cell.blocks.empty() || cell.block == SquareTypes::NONE) continue;  // NONE: a hole
    // The empty square goes in first as the base, then block, then obstacle: two block layers and
    // one obstacle layer make a stack of 4.
    cell.blocks.push_back(SquareTypeLayer{SquareTypes::EmptySquare, false, {}, false, {}});
    AddLayers(cell, cell.block, cell.blockLayer);
    AddLayers(cell, cell.obstacle, cell.obstacleLayer);
  }
  size_t tallest = 0;
  for (const SquareBlocks& cell : levelSquares) tallest = std::max(tallest, cell.blocks.size());
  layers = static_cast<int32_t>(tallest);
}

void FieldData::AddLayers(SquareBlocks& squareBlocks, SquareTypes type, int32_t layers) {
  if (type == SquareTypes::NONE || type == SquareTypes::EmptySquare || layers <= 0) return;
  layers = std::min(layers, kMaxLayers);
  for (int32_t i = 0; i < layers; ++i)
    squareBlocks.blocks.push_back(SquareTypeLayer{type, false, {}, false, {}});
}

SquareBlocks* FieldData::GetCell(int32_t col, int32_t row) {
  return const_cast<SquareBlocks*>(static_cast<const FieldData*>(this)->GetCell(col, row));
}

const SquareBlocks* FieldData::GetCell(int32_t col, int32_t row) const {
  if (col < 0 || row < 0 || col >= maxCols || row >= maxRows) return nullptr;
  // Computed in 64 bits so that a large row times maxCols can't overflow before the size check.
  int64_t index = static_cast<int64_t>(col) + static_cast<int64_t>(row) * maxCols;
  if (index >= static_cast<int64_t>(levelSquares.size())) return nullptr;
  return &levelSquares[static_cast<size_t>(index)];
}

}  // namespace gumdrop::level
