// Loading a level by number, for the level's start menu and for play.
//
// A level that can't be loaded whole (its asset, its goals or the goal catalogue missing or
// broken) gives no level and one error line naming the file; callers refuse to open it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gumdrop/engine/Result.h"
#include "level/LevelData.h"

namespace gumdrop::level {

class LoadingManager {
 public:
  /// The copy the level controller plays, with its live goals; it becomes LevelData::THIS.
  /// When it can't be loaded, `why` (if given) receives the file and the problem.
  static std::shared_ptr<LevelData> LoadForPlay(int32_t currentLevel, std::string* why = nullptr);
  /// The level's description with layers converted and the catalogue loaded (no live goals).
  static engine::Result<std::shared_ptr<LevelData>> LoadlLevel(int32_t currentLevel,
                                                               std::string_view path);
  /// How many level assets the "Levels" folder holds.
  static int32_t GetLastLevelNum();
};

}  // namespace gumdrop::level
