// A spiral: a colourless piece destroyed by hits next to it (DestroyByNeighbour); its splash is its
// own; otherwise it goes like a plain candy (its destruction also takes a layer off its square).
#pragma once

#include "items/ItemKind.h"

namespace gumdrop::items {

class ItemSpiral : public ItemKind {
  GUMDROP_COMPONENT(ItemSpiral)
 public:
};

}  // namespace gumdrop::items
