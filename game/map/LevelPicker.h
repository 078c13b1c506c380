// The map's level buttons: one round button per level under the map's canvas, numbered from 1.
// Pressing one opens that level's start menu through the purse, as the map's level choice does.
//
// Stand-in for the walking map with its path, stars and locks, which comes with the map work;
// until then every level can be picked.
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
