/*
 * Sets the first sub-goal's count to the number of jelly cells over all fields; the description is
 * set even without sub-goals.
 */
#include "targets/JellyBlock.h"

#include "level/LevelData.h"

namespace gumdrop::targets {

void JellyBlock::InitTarget(level::LevelData& levelData) {
  description = "Spread the jelly everywhere";
  if (subTargetContainers.empty()) return;
  int32_t cells = 0;
  for (const auto& field : levelData.fields)
    for (const auto& cell : field.levelSquares)
      if (cell.block == level::SquareTypes::JellyBlock) ++cells;
  subTargetContainers.front().count = cells;
}

}  // namespace gumdrop::targets
