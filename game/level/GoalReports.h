// Where the field tells the level's goals what happened, without knowing the goals: destroyed
// items, squares that lost a layer or took part in a jelly line, and an ingredient that stopped
// falling (the reach-bottom goals then look at the bottom row). The goals connect their counting
// here when a level starts; while nothing is connected a report reaches no goal, as in a level
// without goals. One set of hooks per World (per game).
#pragma once

#include <functional>
#include <vector>

#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::items {
class Item;
}
namespace gumdrop::blocks {
class Square;
}

namespace gumdrop::level {

struct GoalReports {
  /// Destroyed items (each goal counter counts the ones that show its pictures).
  static inline engine::WorldLocal<std::function<void(const std::vector<items::Item*>&)>>
      CheckItems;
  /// Squares that lost a block layer, or the squares of a line or blast made over jelly.
  static inline engine::WorldLocal<std::function<void(const std::vector<blocks::Square*>&)>>
      CheckSquares;
  /// An ingredient stopped falling: every reach-bottom goal checks the bottom row.
  static inline engine::WorldLocal<std::function<void()>> CheckBottom;
};

inline void ReportItems(const std::vector<items::Item*>& items) {
  if (const auto& hook = GoalReports::CheckItems.get()) hook(items);
}
inline void ReportSquares(const std::vector<blocks::Square*>& squares) {
  if (const auto& hook = GoalReports::CheckSquares.get()) hook(squares);
}
inline void ReportBottom() {
  if (const auto& hook = GoalReports::CheckBottom.get()) hook();
}

}  // namespace gumdrop::level
