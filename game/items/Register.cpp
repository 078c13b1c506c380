/*
 * Fills the engine's component factory with the item classes and their helper parts, each under a
 * text key. Templates refer to a component by that key, so it has to match their spelling exactly,
 * including the small first letter of itemTimeBomb. Every key here equals its class name.
 */
#include "items/Register.h"

#include "gumdrop/engine/Template.h"
#include "items/BombFailedAnimation.h"
#include "items/ExplAround.h"
#include "items/IColorableComponent.h"
#include "items/Item.h"
#include "items/ItemDestroyAnimation.h"
#include "items/ItemIngredient.h"
#include "items/ItemMarmalade.h"
#include "items/ItemMulticolor.h"
#include "items/ItemPackage.h"
#include "items/ItemSimple.h"
#include "items/ItemSpiral.h"
#include "items/ItemStriped.h"
#include "items/MarmaladeFly.h"
#include "items/NestedColor.h"
#include "items/PlusFiveBonus.h"
#include "items/SortingOrderLink.h"
#include "items/itemTimeBomb.h"

namespace gumdrop::items {

void RegisterItemsTypes() {
  // A new item component needs its header above and a line here before a template can name it.
  // Renaming a key means changing the templates that use it as well, since the compiler checks the
  // class but not the text.
  engine::ComponentFactory::Register<Item>("Item");
  engine::ComponentFactory::Register<ItemSimple>("ItemSimple");
  engine::ComponentFactory::Register<ItemStriped>("ItemStriped");
  engine::ComponentFactory::Register<ItemPackage>("ItemPackage");
  engine::ComponentFactory::Register<ItemMulticolor>("ItemMulticolor");
  engine::ComponentFactory::Register<ItemMarmalade>("ItemMarmalade");
  engine::ComponentFactory::Register<ItemSpiral>("ItemSpiral");
  engine::ComponentFactory::Register<itemTimeBomb>("itemTimeBomb");
  engine::ComponentFactory::Register<ItemIngredient>("ItemIngredient");
  engine::ComponentFactory::Register<MarmaladeFly>("MarmaladeFly");
  engine::ComponentFactory::Register<BombFailedAnimation>("BombFailedAnimation");
  engine::ComponentFactory::Register<IColorableComponent>("IColorableComponent");
  engine::ComponentFactory::Register<NestedColor>("NestedColor");
  engine::ComponentFactory::Register<PlusFiveBonus>("PlusFiveBonus");
  engine::ComponentFactory::Register<SortingOrderLink>("SortingOrderLink");
  engine::ComponentFactory::Register<ItemDestroyAnimation>("ItemDestroyAnimation");
  engine::ComponentFactory::Register<ExplAround>("ExplAround");
}

}  // namespace gumdrop::items
