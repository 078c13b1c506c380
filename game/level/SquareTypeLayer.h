// One block layer of a cell. Layers made from the older single-kind description carry only their
// kind; `size` and `originalPos` describe a block that covers several cells.
#pragma once

#include "level/Vector2Int.h"
#include "level/Vocabulary.h"

namespace gumdrop::level {

struct SquareTypeLayer {
  SquareTypes squareType = SquareTypes::NONE;
  bool anotherSquare = false;
  Vector2Int originalPos;
  bool rotate = false;
  Vector2Int size;

  bool operator==(const SquareTypeLayer&) const = default;
};

}  // namespace gumdrop::level
