// A package (wrapped candy): blows up the area around it when destroyed (the bonus-items issue
// gives it that effect; until then it goes like a plain candy).
#pragma once

#include "items/ItemKind.h"

namespace gumdrop::items {

class ItemPackage : public ItemKind {
  GUMDROP_COMPONENT(ItemPackage)
 public:
};

}  // namespace gumdrop::items
