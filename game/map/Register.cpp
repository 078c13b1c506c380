#include "map/Register.h"

#include "gumdrop/engine/Template.h"
#include "map/LevelPicker.h"

namespace gumdrop::map {

void RegisterMapTypes() {
  engine::ComponentFactory::Register<LevelPicker>("LevelPicker");
}

}  // namespace gumdrop::map
