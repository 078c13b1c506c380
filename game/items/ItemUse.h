// A handle on one use of a pooled item. Items are never freed during a level: a destroyed candy
// goes back to the pool and comes out again as another candy, so a plain handle on the object
// would still read the new candy. This one reads null once that use is over.
#pragma once

#include "gumdrop/engine/Object.h"
#include "items/Item.h"

namespace gumdrop::items {

class ItemUse {
 public:
  ItemUse() = default;
  /// Implicit, so a list of items turns into a list of uses.
  ItemUse(Item* item) : item_(item), generation_(item ? item->poolGeneration : 0) {}

  /// The item while it is still the same use of its object, else null.
  Item* get() const {
    Item* it = item_.get();
    return it && it->poolGeneration == generation_ ? it : nullptr;
  }
  explicit operator bool() const { return get() != nullptr; }

 private:
  engine::Ref<Item> item_;
  int generation_ = 0;
};

}  // namespace gumdrop::items
