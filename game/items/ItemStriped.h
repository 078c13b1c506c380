// A striped candy: clears its row or column when destroyed (the bonus-items issue gives it that
// effect; until then it goes like a plain candy).
#pragma once

#include "items/ItemKind.h"

namespace gumdrop::items {

class ItemStriped : public ItemKind {
  GUMDROP_COMPONENT(ItemStriped)
 public:
};

}  // namespace gumdrop::items
