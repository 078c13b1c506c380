/*
 * Lets templates create the dispenser component under the name "Disperser".
 */
#include "spawner/Register.h"

#include "gumdrop/engine/Template.h"
#include "spawner/Disperser.h"

namespace gumdrop::spawner {

void RegisterSpawnerTypes() {
  engine::ComponentFactory::Register<Disperser>("Disperser");
}

}  // namespace gumdrop::spawner
