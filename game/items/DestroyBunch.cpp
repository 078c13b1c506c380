/*
 * Builds one bunch by turning the caller's item pointers into ItemUse entries in list order and
 * taking the next id from the World's counter, which starts at 1.
 */
#include "items/DestroyBunch.h"

#include "gumdrop/engine/WorldLocal.h"
#include "items/Item.h"

namespace gumdrop::items {

namespace {
const engine::WorldLocal<int> g_nextBunchId{1};  // each World numbers its own
}

DestroyBunch::DestroyBunch(const std::vector<Item*>& list, std::function<void()> onDone,
                           level::Delays waits)
    : callback(std::move(onDone)), delays(std::move(waits)), id(g_nextBunchId++) {
  items.reserve(list.size());
  for (Item* it : list) items.emplace_back(it);
}

}  // namespace gumdrop::items
