// Anything that belongs to one field of the level, and the field as the squares and items
// standing on it see it.
#pragma once

#include <cstddef>
#include <set>
#include <vector>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Object.h"
#include "level/FieldData.h"

namespace gumdrop::field {
class FieldBoard;
}
namespace gumdrop::items {
class Item;
}

namespace gumdrop::blocks {

class IFieldBoard;
class Square;

class IField {
 public:
  virtual ~IField() = default;
  virtual IFieldBoard* GetField() const = 0;
};

/// One point of a fall path: where the item goes, on which square, and whether it gets there
/// at once (the exit of a teleport).
struct Waypoint {
  engine::Vec3 destPosition;
  engine::Ref<Square> square;
  bool instant = false;
  Waypoint(engine::Vec3 position, Square* sq);
};

/// What squares and items ask of the field they stand on. The field's component
/// (field::FieldBoard) is one; the layers below the field reach it through BoardOf.
class IFieldBoard : public engine::Component {
 public:
  /// The square at (col, row); nothing outside the field unless `safe`, which clamps first.
  virtual Square* GetSquare(int col, int row, bool safe = false) const = 0;
  /// x is the column and y the row, rounded to the nearest (halves to even).
  virtual Square* GetSquare(engine::Vec2 vector) const = 0;
  /// Every square in array order (the argument changes nothing).
  virtual std::vector<Square*> GetSquares(bool withUndestroyble = false) const = 0;
  virtual std::vector<items::Item*> GetItems(bool onlySimple = false,
                                             const std::vector<items::Item*>& exceptItems = {},
                                             bool nonDestroying = false) const = 0;
  /// The path of an item falling from `startSquare` to `destSquare`.
  virtual std::vector<Waypoint> GetWaypoints(Square* startSquare, Square* destSquare,
                                             std::vector<Square*> list) const = 0;
  /// The field's description (its cells as the designer drew them).
  virtual const level::FieldData& Description() const = 0;
  /// Cells of the grid, holes included (maxRows * maxCols).
  virtual size_t CellCount() const = 0;
  /// The square of cell `index` (col + row * maxCols; below CellCount()), null for a hole: the
  /// squares in GetSquares' order without its list.
  virtual Square* SquareAt(size_t index) const = 0;
  virtual float SquareHeight() const = 0;
  /// The designer placed ingredients on the field: random ones then come with the refills.
  virtual bool IngredientsPlacedByEditor() const = 0;
  /// The items the match search of this field has looked at.
  virtual std::set<const items::Item*>& SearchedItems() = 0;
};

/// The field behind a handle, as squares and items see it (null when it is gone).
inline IFieldBoard* BoardOf(const engine::Ref<field::FieldBoard>& ref) {
  // A field handle is only ever set from a field::FieldBoard, which is an IFieldBoard.
  return static_cast<IFieldBoard*>(engine::ObjectRegistry::Get(ref.Id()));
}

}  // namespace gumdrop::blocks
