/*
 * Maps a side index to a unit step, with y growing upwards: kTop gives (0, 1).
 */
#include "level/SquareBlocks.h"

namespace gumdrop::level {

engine::Vec2 SquareBlocks::GetSeparatorOffsetSimple(int i) {
  switch (i) {
    case kLeft:
      return {-1, 0};
    case kRight:
      return {1, 0};
    case kTop:
      return {0, 1};
    case kBottom:
      return {0, -1};
    default:
      return {0, 0};
  }
}

}  // namespace gumdrop::level
