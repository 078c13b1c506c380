// Finds a level's record: its own asset first, else the older list of all levels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gumdrop/engine/Result.h"
#include "level/LevelData.h"

namespace gumdrop::level {

class ScriptableLevelManager {
 public:
  /// A copy of level `level` from the asset at `path` + level, or from entry level - 1 of the
  /// older list when that asset does not exist. A failure naming the file and the problem when
  /// neither has it, or when the asset that should have it is broken.
  static engine::Result<std::shared_ptr<LevelData>> LoadLevel(int32_t level, std::string_view path);
};

}  // namespace gumdrop::level
