// The group finder's groups as the items see them (items::IItemGroup).
#pragma once

#include <vector>

#include "items/IItemGroup.h"

namespace gumdrop::matching {

/// The accepted groups formed by the region around `item` (GetMatchesAround, counted into the
/// controller's combo), each handed out as the live group.
std::vector<items::ItemGroupPtr> GroupsAround(items::Item& item);

}  // namespace gumdrop::matching
