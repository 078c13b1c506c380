// A colour bomb: is meant to take every item of one colour when swapped; it has no sweep of its
// own, so it goes like a plain candy. It keeps its own colour value whatever colour its
// picture is given.
#pragma once

#include "items/ItemKind.h"

namespace gumdrop::items {

class ItemMulticolor : public ItemKind {
  GUMDROP_COMPONENT(ItemMulticolor)
 public:
};

}  // namespace gumdrop::items
