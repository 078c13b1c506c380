// A time bomb: counts down the moves on its label and ends the level when it reaches zero (the
// bonus-items issue gives it that; until then it goes like a plain candy).
#pragma once

#include "items/ItemKind.h"

namespace gumdrop::items {

class itemTimeBomb : public ItemKind {
  GUMDROP_COMPONENT(itemTimeBomb)
 public:
};

}  // namespace gumdrop::items
