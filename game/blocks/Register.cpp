/*
 * Makes the block components creatable by the names that templates use. A name here must match the
 * template's spelling. AnimateItems has no entry, as its Launch adds it in code.
 */
#include "blocks/Register.h"

#include "blocks/ChocoSpawner.h"
#include "blocks/LayeredBlock.h"
#include "blocks/Square.h"
#include "blocks/TeleportDirector.h"
#include "blocks/ThrivingBlock.h"
#include "gumdrop/engine/Template.h"

namespace gumdrop::blocks {

void RegisterBlocksTypes() {
  engine::ComponentFactory::Register<Square>("Square");
  engine::ComponentFactory::Register<ThrivingBlock>("ThrivingBlock");
  engine::ComponentFactory::Register<ChocoSpawner>("ChocoSpawner");
  engine::ComponentFactory::Register<LayeredBlock>("LayeredBlock");
  engine::ComponentFactory::Register<TeleportDirector>("TeleportDirector");
}

}  // namespace gumdrop::blocks
