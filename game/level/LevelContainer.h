// The asset holding one level, stored at "Levels/Level_" + the level number.
#pragma once

#include <string>
#include <string_view>

#include "level/LevelData.h"

namespace gumdrop::level {

class LevelContainer {
 public:
  static constexpr std::string_view kPathPrefix = "Levels/Level_";

  LevelData levelData;

  void SetData(const LevelData& data) { levelData = data; }
  static std::string PathFor(int32_t level) {
    return std::string(kPathPrefix) + std::to_string(level);
  }
};

}  // namespace gumdrop::level
