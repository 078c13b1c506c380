// A colour bomb: takes every item of one colour when swapped (the bonus-items issue gives it that
// effect; until then it goes like a plain candy). It keeps its own colour value whatever colour its
// picture is given.
#pragma once

#include "items/ItemKind.h"

namespace gumdrop::items {

class ItemMulticolor : public ItemKind {
  GUMDROP_COMPONENT(ItemMulticolor)
 public:
};

}  // namespace gumdrop::items
