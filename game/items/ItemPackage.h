// A package (wrapped candy): is meant to blow up the area around it when destroyed; it has no
// blast of its own, so it goes like a plain candy.
#pragma once

#include "items/ItemKind.h"

namespace gumdrop::items {

class ItemPackage : public ItemKind {
  GUMDROP_COMPONENT(ItemPackage)
 public:
};

}  // namespace gumdrop::items
