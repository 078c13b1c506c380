#include "matching/ItemGroups.h"

#include "matching/Combine.h"
#include "matching/CombineManager.h"

namespace gumdrop::matching {

std::vector<items::ItemGroupPtr> GroupsAround(items::Item& item) {
  std::vector<CombinePtr> found = GetMatchesAround(item);
  // Each is the live group itself (a Combine is an IItemGroup), shared, not copied.
  return {found.begin(), found.end()};
}

}  // namespace gumdrop::matching
