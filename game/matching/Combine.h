// One group of matching items found on a field, with the counters that tell its extent and the
// bonus item it makes (`nextType`, NONE for none).
//
// Combines are shared by reference while a scan runs (an item maps to the group it belongs to),
// so they are held through shared pointers.
#pragma once

#include <memory>
#include <vector>

#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Object.h"
#include "items/IItemGroup.h"
#include "level/Vocabulary.h"

namespace gumdrop::items {
class Item;
}

namespace gumdrop::matching {

// The items read a group through items::IItemGroup.
class Combine : public items::IItemGroup {
 public:
  engine::Ref<items::Item> addingItem;
  std::vector<engine::Ref<items::Item>> items;
  std::vector<engine::Vec2> itemPositions;  // (column, row) of each added item
  int vCount = 0;
  int hCount = 0;
  engine::Vec2 latestItemPositionH{-1, -1};
  engine::Vec2 latestItemPositionV{-1, -1};
  int color = 0;
  level::ItemsTypes nextType = level::ItemsTypes::NONE;
  engine::Ref<items::Item> triggerItem;  // carried; detection does not read it
  engine::Vec2 dir;                      // carried; detection does not read it
  engine::Ref<items::Item> mainSearchItem;

  /// Appends an item and updates the extent counters (a null item only stores the reference).
  void SetAddingItem(items::Item* item);
  /// Appends every item, then recomputes the counters from the members' squares.
  Combine& ConvertToCombine(const std::vector<items::Item*>* list);
  void CorrectCombine();
  bool CompareColumns(const items::Item* item) const;
  bool CompareRows(const items::Item* item) const;
  items::Item* PreviousItem() const;
  bool Contains(const items::Item* item) const;
  /// The members that still exist.
  std::vector<items::Item*> Items() const override;
  int Color() const override { return color; }
  level::ItemsTypes NextType() const override { return nextType; }
};

using CombinePtr = std::shared_ptr<Combine>;

}  // namespace gumdrop::matching
