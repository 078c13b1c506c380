// A time bomb: is meant to count down the moves on its label and end the level at zero; it has
// no countdown of its own, so it matches, falls and is destroyed like a plain candy.
#pragma once

#include "items/ItemKind.h"

namespace gumdrop::items {

class itemTimeBomb : public ItemKind {
  GUMDROP_COMPONENT(itemTimeBomb)
 public:
};

}  // namespace gumdrop::items
