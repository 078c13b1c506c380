// One goal of a level as authored: its kind, the pictures of the objects it counts, the amount,
// and whether the level may be won while it is still open.
#pragma once

#include <vector>

#include "level/BoolScoreShow.h"
#include "level/Count.h"
#include "level/SpriteObject.h"
#include "level/TargetType.h"

namespace gumdrop::targets {

struct TargetObject {
  TargetType targetType;
  std::vector<SpriteObject> sprites;
  Count CountDrawer;
  bool NotFinishUntilMoveOut = false;
  BoolScoreShow ShowTheScoreForStar;

  bool operator==(const TargetObject&) const = default;
};

}  // namespace gumdrop::targets
