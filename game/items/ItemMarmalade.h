// A marmalade: is meant to send its pieces (children of the item) flying to targets on the field
// when destroyed; its pieces do not fly, so it goes like a plain candy.
#pragma once

#include "items/ItemKind.h"

namespace gumdrop::items {

class ItemMarmalade : public ItemKind {
  GUMDROP_COMPONENT(ItemMarmalade)
 public:
};

}  // namespace gumdrop::items
