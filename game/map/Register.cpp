/*
 * Ties each map component class to the name under which templates ask for it, so a renamed string
 * no longer matches templates that use the old one.
 */
#include "map/Register.h"

#include "gumdrop/engine/Template.h"
#include "map/LevelsMap.h"
#include "map/MapCamera.h"
#include "map/MapLevel.h"
#include "map/WaypointsMover.h"

namespace gumdrop::map {

void RegisterMapTypes() {
  engine::ComponentFactory::Register<LevelsMap>("LevelsMap");
  engine::ComponentFactory::Register<MapLevel>("MapLevel");
  engine::ComponentFactory::Register<MapCamera>("MapCamera");
  engine::ComponentFactory::Register<WaypointsMover>("WaypointsMover");
}

}  // namespace gumdrop::map
