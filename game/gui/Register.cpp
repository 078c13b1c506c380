/*
 * Ties interface component classes to the names that templates use for them, through the engine's
 * component factory.
 */
#include "gui/Register.h"

#include "gui/BoostIcon.h"
#include "gui/BoostShop.h"
#include "gui/Counter_.h"
#include "gui/Menu.h"
#include "gui/MenuReference.h"
#include "gui/MovesLabel.h"
#include "gui/Notice.h"
#include "gui/Shops.h"
#include "gui/TargetGUI.h"
#include "gumdrop/engine/Template.h"

namespace gumdrop::gui {

// The strings are the names templates are written with, so changing one means changing the
// templates that use it. A new component that templates should name needs its own line here;
// LifeShop and PurseBar both come from Shops.h.
void RegisterGuiTypes() {
  engine::ComponentFactory::Register<BoostIcon>("BoostIcon");
  engine::ComponentFactory::Register<BoostShop>("BoostShop");
  engine::ComponentFactory::Register<Counter_>("Counter_");
  engine::ComponentFactory::Register<MovesLabel>("MovesLabel");
  engine::ComponentFactory::Register<Notice>("Notice");
  engine::ComponentFactory::Register<LifeShop>("LifeShop");
  engine::ComponentFactory::Register<PurseBar>("PurseBar");
  engine::ComponentFactory::Register<TargetGUI>("TargetGUI");
  engine::ComponentFactory::Register<Menu>("Menu");
  engine::ComponentFactory::Register<MenuReference>("MenuReference");
}

}  // namespace gumdrop::gui
