// One group of items the destroying pipeline destroys together, with the waits around it and
// what to run once it is done.
#pragma once

#include <functional>
#include <vector>

#include "items/ItemUse.h"
#include "level/Delays.h"

namespace gumdrop::items {

class Item;

class DestroyBunch {
 public:
  DestroyBunch(const std::vector<Item*>& list, std::function<void()> onDone, level::Delays waits);

  /// A copy of the list given when queued. An item that left the field since (back in the
  /// pool, even if the pool has made a new candy of it meanwhile) reads null and is skipped.
  std::vector<ItemUse> items;
  std::function<void()> callback;  // may be empty
  level::Delays delays;
  /// Given to every item of the bunch as its `combinationID`; differs between bunches.
  int id = 0;
};

}  // namespace gumdrop::items
