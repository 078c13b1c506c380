// Passes the map's level choice to the purse: a level picked on the map opens its start menu.
// It sits on the map's canvas and listens while the map is shown.
#pragma once

#include "gumdrop/engine/Component.h"
#include "level/EventList.h"

namespace gumdrop::map {

class LevelPicker : public engine::Component {
  GUMDROP_COMPONENT(LevelPicker)

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  level::EventList<int>::Token selected_ = 0;
};

}  // namespace gumdrop::map
