// Marks the glow around the current level's button, so that the next level to take it finds
// the old one and removes it: only one level glows at a time.
#pragma once

#include "gumdrop/engine/Component.h"

namespace gumdrop::map {

class MapIdleEffect : public engine::Component {
  GUMDROP_COMPONENT(MapIdleEffect)
};

}  // namespace gumdrop::map
