/*
 * Supplies the behaviour an item kind inherits unless it overrides it, and maps an item type to
 * its component class. Item::DestroyCor calls Destroy one frame after the score is added; from
 * there DestroyBehaviour carries the item to its conversion, its reprieve or the pool. The fields
 * get their values in Load from a template or in Add from the type alone.
 */
#include "items/ItemKind.h"

#include "blocks/Square.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "items/ItemIngredient.h"
#include "items/ItemMarmalade.h"
#include "items/ItemMulticolor.h"
#include "items/ItemPackage.h"
#include "items/ItemSimple.h"
#include "items/ItemSpiral.h"
#include "items/ItemStriped.h"
#include "items/itemTimeBomb.h"
#include "level/TemplateFields.h"

namespace gumdrop::items {

// The block layer goes first, because DestroyBehaviour leads to OnDestroyItem, which clears the
// item's square. A null item1 costs the square its layer and nothing more.
void ItemKind::Destroy(Item* item1, Item*) {
  if (Item* parent = GetParentItem())
    if (blocks::Square* sq = parent->square.get()) sq->DestroyBlock(false);
  if (item1) item1->DestroyBehaviour();
}

void ItemKind::SetOrder(int order) {
  for (engine::SpriteRenderer* r : GetSpriteRenderers()) r->sortingOrder = order;
}

Item* ItemKind::GetParentItem() const {
  return gameObject()->GetComponentInParent<Item>();
}

engine::Status ItemKind::Load(const nlohmann::json& json, engine::TemplateLoadContext&) {
  level::TemplateFields f(
      json, {"currentType", "Combinable", "CombinableWithBonus", "DestroyByNeighbour",
             "scoreForItem", "SpawnAmount", "plusTime", "ActivateByExplosion", "StaticOnStart"});
  LoadItemFields(f);
  f.r().Get("ActivateByExplosion", ActivateByExplosion);
  f.r().Get("StaticOnStart", StaticOnStart);
  return f.Finish();
}

Item* ItemKind::Add(engine::SceneObject* obj, level::ItemsTypes kind) {
  if (!obj) return nullptr;
  using level::ItemsTypes;
  Item* it = nullptr;
  switch (kind) {
    case ItemsTypes::MULTICOLOR:
      it = obj->AddComponent<ItemMulticolor>();
      break;
    case ItemsTypes::MARMALADE:
      it = obj->AddComponent<ItemMarmalade>();
      break;
    case ItemsTypes::PACKAGE:
      it = obj->AddComponent<ItemPackage>();
      break;
    // Both directions share one class; the currentType set below tells them apart.
    case ItemsTypes::VERTICAL_STRIPED:
    case ItemsTypes::HORIZONTAL_STRIPED:
      it = obj->AddComponent<ItemStriped>();
      break;
    case ItemsTypes::INGREDIENT:
      it = obj->AddComponent<ItemIngredient>();
      break;
    case ItemsTypes::SPIRAL:
      it = obj->AddComponent<ItemSpiral>();
      break;
    case ItemsTypes::TimeBomb:
      it = obj->AddComponent<itemTimeBomb>();
      break;
    case ItemsTypes::NONE:
      it = obj->AddComponent<ItemSimple>();
      break;
  }
  // A value without a case still gets a component, while currentType keeps the value asked for.
  if (!it) it = obj->AddComponent<ItemSimple>();
  it->currentType = kind;
  it->debugType = kind;
  if (kind == ItemsTypes::SPIRAL) it->DestroyByNeighbour = true;
  // With Combinable false, a multicolor made here goes straight to DestroyBehaviour when
  // ItemMarmalade::Destroy meets it as the partner.
  if (kind == ItemsTypes::INGREDIENT || kind == ItemsTypes::SPIRAL ||
      kind == ItemsTypes::MULTICOLOR)
    it->Combinable = false;
  return it;
}

}  // namespace gumdrop::items
