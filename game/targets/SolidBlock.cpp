/*
 * Sets the first sub-goal's count to the number of cells with a solid block.
 */
#include "targets/SolidBlock.h"

#include "level/LevelData.h"

namespace gumdrop::targets {

void SolidBlock::InitTarget(level::LevelData& levelData) {
  if (subTargetContainers.empty()) return;
  // A cell with SolidBlock as both block and obstacle adds 1, not 2.
  int32_t cells = 0;
  for (const auto& field : levelData.fields)
    for (const auto& cell : field.levelSquares)
      if (cell.block == level::SquareTypes::SolidBlock ||
          cell.obstacle == level::SquareTypes::SolidBlock)
        ++cells;
  subTargetContainers.front().count = cells;
}

}  // namespace gumdrop::targets
