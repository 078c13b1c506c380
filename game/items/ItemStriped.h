// A striped candy: destroyed, it clears its whole line — a HORIZONTAL_STRIPED one its row, a
// VERTICAL_STRIPED one its column — and stays on its square 0.2 s after the line was hit.
// Swapped with another striped candy it clears a cross (the row and the column of the dragged
// item, once); swapped with a package, three rows and three columns through the package's 3 x 3
// block. A colour bomb or a marmalade as the partner decides the pairing itself (its Check).
//
// The line stops before the first undestroyable block when the rule StripedStopByUndestroyable
// is on. A striped candy on wire does not go off: the wire loses a layer and the candy stays.
// Squares of a line over jelly are reported to the goals together, as one line.
#pragma once

#include <vector>

#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/Task.h"
#include "items/ItemKind.h"
#include "level/Vocabulary.h"

namespace gumdrop::blocks {
class Square;
}

namespace gumdrop::items {

class ItemStriped : public ItemKind {
  GUMDROP_COMPONENT(ItemStriped)
 public:
  /// The striped item whose line is being cleared (set when its destruction starts).
  engine::Ref<Item> itemMain;

  /// Starts the line: called once by the destroy task as Destroy(self, none).
  void Destroy(Item* item1, Item* item2) override;
  /// The pairing after a swap (this is item1).
  void Check(Item* item1, Item* item2) override;
  /// The items of the line through `square`: its row for a horizontal itemMain, else its column.
  std::vector<Item*> GetList(const blocks::Square* square) const;
  /// The squares of the line of `kind` through `square`: its row for HORIZONTAL_STRIPED, else
  /// its column.
  std::vector<blocks::Square*> GetSquaresInRow(const blocks::Square* square,
                                               level::ItemsTypes kind) const;

  /// The sprites, taken in their present drawing order, get the orders order, order + 1, ...
  void SetOrder(int order) override;

  static bool IsStriped(const Item* item);
  /// SetOrder's rule, shared with the package.
  static void OrderSprites(const Item& item, int order);

 private:
  engine::Task DestroyCor(engine::Ref<Item> item1, engine::Ref<Item> item2);
  /// Two striped items: a cross once. False when the pair is not two striped items.
  bool CheckStripes(Item* item1, Item* item2);
  /// A striped item with a package: three rows and three columns.
  engine::Task CheckStripePackage(engine::Ref<Item> item1, engine::Ref<Item> item2);
};

}  // namespace gumdrop::items
