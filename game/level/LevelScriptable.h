// The older asset holding every level in one list, at "Levels/LevelScriptable"; level n is entry
// n - 1. Used for a level number that has no asset of its own.
#pragma once

#include <string_view>
#include <vector>

#include "level/LevelData.h"

namespace gumdrop::level {

class LevelScriptable {
 public:
  static constexpr std::string_view kPath = "Levels/LevelScriptable";

  std::vector<LevelData> levels;

  /// Level n (counted from 1), or null when the list has no such entry.
  const LevelData* GetLevel(int32_t level) const {
    if (level < 1 || static_cast<size_t>(level) > levels.size()) return nullptr;
    return &levels[static_cast<size_t>(level) - 1];
  }
};

}  // namespace gumdrop::level
