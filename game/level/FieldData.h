// One field of a level (a sub-level): a grid of cells, row-major, the cell in row r and column c
// being `levelSquares[c + r * maxCols]`.
//
// A new field is a 9 x 9 grid of empty cells with a size of 0 x 0: the editor sets the size
// when the designer lays out the field; an authored field has exactly maxRows * maxCols cells.
#pragma once

#include <cstdint>
#include <vector>

#include "level/SquareBlocks.h"
#include "level/Vocabulary.h"

namespace gumdrop::level {

class FieldData {
 public:
  /// Largest layer count of one kind a cell may ask for; keeps a stray number in a file from
  /// stacking millions of layers.
  static constexpr int32_t kMaxLayers = 20;

  FieldData();

  int32_t hashCode;
  int32_t subLevel = 0;
  int32_t maxRows = 0;
  int32_t maxCols = 0;
  bool noRegenLevel = false;
  bool scrollLevel = false;
  std::vector<SquareBlocks> levelSquares;
  int32_t row = 0;
  int32_t bombTimer = 15;
  int32_t layers = 0;
  bool switchSublevelNoMatch = false;

  /// A copy with its own cells and a new identity.
  FieldData DeepCopy() const;

  /// Turns cells described by `block`/`obstacle` into layer stacks, once: a field whose `layers`
  /// is already set is left alone. Afterwards `layers` is the tallest stack of any cell.
  void ConvertToLayered();

  /// Appends `layers` layers of `type` to the cell; nothing for NONE, EmptySquare or a count of 0
  /// or less. Counts above kMaxLayers are cut to kMaxLayers.
  static void AddLayers(SquareBlocks& squareBlocks, SquareTypes type, int32_t layers);

  /// The cell at (col, row), or null outside the grid or the stored cells.
  SquareBlocks* GetCell(int32_t col, int32_t row);
  const SquareBlocks* GetCell(int32_t col, int32_t row) const;
};

}  // namespace gumdrop::level
