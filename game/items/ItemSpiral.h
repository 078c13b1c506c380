// A spiral: a colourless piece destroyed by hits next to it (DestroyByNeighbour); its splash is its
// own (the bonus-items issue adds the rest).
#pragma once

#include "items/ItemKind.h"

namespace gumdrop::items {

class ItemSpiral : public ItemKind {
  GUMDROP_COMPONENT(ItemSpiral)
 public:
};

}  // namespace gumdrop::items
