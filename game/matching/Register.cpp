/*
 * Binds the component class to the "type" text by which templates name it.
 */
#include "matching/Register.h"

#include "gumdrop/engine/Template.h"
#include "matching/ItemCombineBehaviour.h"

namespace gumdrop::matching {

void RegisterMatchingTypes() {
  engine::ComponentFactory::Register<ItemCombineBehaviour>("ItemCombineBehaviour");
}

}  // namespace gumdrop::matching
