// A marmalade: sends its pieces (children of the item) flying to targets on the field when
// destroyed (the bonus-items issue gives it that effect; until then it goes like a plain candy).
#pragma once

#include "items/ItemKind.h"

namespace gumdrop::items {

class ItemMarmalade : public ItemKind {
  GUMDROP_COMPONENT(ItemMarmalade)
 public:
};

}  // namespace gumdrop::items
