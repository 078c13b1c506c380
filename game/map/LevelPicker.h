// The map's level buttons: one round button per level under the map's canvas, numbered from 1.
// Pressing one opens that level's start menu through the purse, as the map's level choice does.
//
// It takes the walking map's place: there is no path, no stars and no locks, so every level
// can be picked.
#pragma once

#include "gumdrop/engine/Component.h"

namespace gumdrop::map {

class LevelPicker : public engine::Component {
  GUMDROP_COMPONENT(LevelPicker)
 public:
  int columns = 4;
  int levelCount = 0;  // 0: as many as the level assets

 protected:
  void Start() override;
};

}  // namespace gumdrop::map
