// One cell of a field.
//
// Placeholder: the level controller needs a square's position in the grid, its kind, whether it
// is a hole, its item, its gravity direction and fall-sequence data. The field issue gives the
// square its whole set of rules and block layers and replaces this class.
#pragma once

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"
#include "level/Vocabulary.h"

namespace gumdrop::items {
class Item;
}
namespace gumdrop::level {
class FieldBoard;
}

namespace gumdrop::blocks {

class Square : public engine::Component {
  GUMDROP_COMPONENT(Square)
 public:
  int col = 0;
  int row = 0;
  level::SquareTypes type = level::SquareTypes::EmptySquare;
  engine::Vec2 direction{0, -1};  // gravity: items fall this way
  int squaresGroup = 0;
  int orderInSequence = 0;
  engine::Ref<items::Item> item;
  engine::Ref<level::FieldBoard> field;

  /// A hole in the field: nothing enters or leaves it.
  bool IsNone() const { return type == level::SquareTypes::NONE; }
};

}  // namespace gumdrop::blocks
