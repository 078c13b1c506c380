// Keeps a picture drawn just over another one (same sorting layer, one order above), so a marker
// on an item stays visible when the item's own order or layer changes while it falls in.
#pragma once

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/SpriteRenderer.h"

namespace gumdrop::items {

class SortingOrderLink : public engine::Component {
  GUMDROP_COMPONENT(SortingOrderLink)
 public:
  engine::Ref<engine::SpriteRenderer> target;
  int offset = 1;

  void Apply();

 protected:
  void Update() override { Apply(); }
};

}  // namespace gumdrop::items
