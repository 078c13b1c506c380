// A growing block layer (chocolate): a block that spreads to a neighbouring cell at the end of a
// turn in which none of its kind was destroyed. As a layer it follows every rule of a Square;
// it does not spread (the end of a turn does not grow chocolate).
#pragma once

#include "blocks/Square.h"

namespace gumdrop::blocks {

class ThrivingBlock : public Square {
  GUMDROP_COMPONENT(ThrivingBlock)
};

}  // namespace gumdrop::blocks
