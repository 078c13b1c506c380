// Where the squares tell the level's goals what left the field: a removed block layer, and a
// picture uncovered on every cell of a big block. The goals count by picture and connect their
// counting here; while nothing is connected a report reaches no goal, as in a level without
// goals.
#pragma once

#include <functional>
#include <vector>
#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::level {
class IGoalCounter;
}

namespace gumdrop::blocks {

class Square;

class SquareGoalReports {
 public:
  /// A layer was removed by a hit (the level's goal object hears CheckSquare with it).
  static inline engine::WorldLocal<std::function<void(const std::vector<Square*>&)>> CheckSquare;
  /// A cell of a cleared picture, reported to one counter of a Clear goal.
  static inline engine::WorldLocal<std::function<void(level::IGoalCounter&, Square*)>>
      CheckClearTarget;
};

}  // namespace gumdrop::blocks
