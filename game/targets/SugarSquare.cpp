/*
 * Counts the sugar cells of all fields into the first sub-goal, replacing its old count; further
 * sub-goals keep theirs.
 */
#include "targets/SugarSquare.h"

#include "level/LevelData.h"

namespace gumdrop::targets {

void SugarSquare::InitTarget(level::LevelData& levelData) {
  if (subTargetContainers.empty()) return;
  int32_t cells = 0;
  for (const auto& field : levelData.fields)
    for (const auto& cell : field.levelSquares)
      if (cell.block == level::SquareTypes::SugarSquare) ++cells;
  subTargetContainers.front().count = cells;
}

}  // namespace gumdrop::targets
