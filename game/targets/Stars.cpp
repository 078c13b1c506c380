#include "targets/Stars.h"

namespace gumdrop::targets {

// The stars goal's amount lives on its counter (required stars or score), not on the level.
void Stars::InitTarget(level::LevelData& levelData) {
  (void)levelData;
}

}  // namespace gumdrop::targets
