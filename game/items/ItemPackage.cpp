#include "items/ItemPackage.h"

#include "blocks/Square.h"
#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/SceneObject.h"
#include "items/GameBlocker.h"
#include "items/IItemInterface.h"
#include "items/ItemDestroyAnimation.h"
#include "items/ItemStriped.h"

namespace gumdrop::items {

using level::ItemsTypes;

void ItemPackage::Destroy(Item* item1, Item*) {
  if (blocks::Square* sq = square.get(); sq && sq->type == level::SquareTypes::WireBlock) {
    sq->DestroyBlock(false);
    StopDestroy();
    return;
  }
  // Nothing falls until this object is back in the pool.
  gameObject()->AddComponent<GameBlocker>();
  if (!item1) item1 = this;
  item1->destroying = true;
  auto* animation = GetComponent<ItemDestroyAnimation>();
  if (!animation) animation = gameObject()->AddComponent<ItemDestroyAnimation>();
  animation->DestroyPackage(item1);
}

void ItemPackage::SetOrder(int order) {
  ItemStriped::OrderSprites(*this, order);
}

void ItemPackage::Check(Item* item1, Item* item2) {
  if (!item1 || !item2) return;
  // The partner's kind is read again after each hand-off: a pairing may have changed it.
  engine::Ref<Item> partner(item2);
  if (partner && partner->currentType == ItemsTypes::MULTICOLOR)
    partner->Check(partner.get(), item1);
  if (partner && ItemStriped::IsStriped(partner.get())) partner->Check(partner.get(), item1);
  if (partner && partner->currentType == ItemsTypes::MARMALADE)
    partner->Check(partner.get(), item1);
  if (!partner || item1->currentType != ItemsTypes::PACKAGE ||
      partner->currentType != ItemsTypes::PACKAGE)
    return;
  // Two packages: each blows up its own block at once, without DestroyItem (no score, no goal).
  IItemInterface* first = item1->gameObject()->GetComponent<IItemInterface>();
  IItemInterface* second = partner->gameObject()->GetComponent<IItemInterface>();
  if (first) first->Destroy(item1, partner.get());
  if (second && partner) second->Destroy(partner.get(), item1);
}

}  // namespace gumdrop::items
