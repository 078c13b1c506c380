// A striped candy: is meant to clear its row or column when destroyed; it has no line blast of
// its own, so it goes like a plain candy.
#pragma once

#include "items/ItemKind.h"

namespace gumdrop::items {

class ItemStriped : public ItemKind {
  GUMDROP_COMPONENT(ItemStriped)
 public:
};

}  // namespace gumdrop::items
