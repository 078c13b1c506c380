#include "items/DestroyBunch.h"

#include "items/Item.h"

namespace gumdrop::items {

namespace {
int nextBunchId = 1;
}

DestroyBunch::DestroyBunch(const std::vector<Item*>& list, std::function<void()> onDone, level::Delays waits)
    : callback(std::move(onDone)), delays(std::move(waits)), id(nextBunchId++) {
  items.reserve(list.size());
  for (Item* it : list) items.emplace_back(it);
}

}  // namespace gumdrop::items
