// Marker left by LevelManager::RestartLevel: it survives the reload of the game scene and tells
// the next entry into the map state to show the map rather than open a test level directly.
#pragma once

#include "gumdrop/engine/Component.h"

namespace gumdrop::core {

class RestartLevel : public engine::Component {
  GUMDROP_COMPONENT(RestartLevel)
};

}  // namespace gumdrop::core
