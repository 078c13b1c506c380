/*
 * Destroys an item by sending out its MarmaladeFly children and keeping the item until the last of
 * them is switched off. Destroy launches them through CreateMarmalade, which also starts the wait
 * that ends in DestroyBehaviour. destroyStarted limits Destroy to one launch per use, and InitItem
 * must run before the next use to clear it. With noMarmaladeLaunch set nothing flies, so Destroy
 * itself may have to finish the item.
 */
#include "items/ItemMarmalade.h"

#include "blocks/SceneSearch.h"
#include "blocks/Square.h"
#include "gumdrop/engine/SceneObject.h"
#include "items/ItemParts.h"
#include "items/MarmaladeFly.h"
#include "items/SpriteOrder.h"

namespace gumdrop::items {

using level::GameState;
using level::ItemsTypes;
using level::SquareTypes;
using namespace item_parts;

std::vector<MarmaladeFly*> ItemMarmalade::marmalades() const {
  return gameObject()->GetComponentsInChildren<MarmaladeFly>(true);
}

Item* ItemMarmalade::GetParentItem() const {
  return gameObject()->GetComponent<Item>();
}

void ItemMarmalade::InitItem() {
  destroyStarted = false;
  noMarmaladeLaunch = false;
  // Pieces end a flight switched off, and CreateMarmalade skips inactive ones, so a reused item
  // needs them all on again.
  for (MarmaladeFly* piece : marmalades()) piece->gameObject()->SetActive(true);
  ItemKind::InitItem();
}

void ItemMarmalade::OnDisable() {
  if (blocks::Square* sq = square.get(); sq && sq->item == this && State() != GameState::RegenLevel)
    sq->SetItem(nullptr);
  ItemKind::OnDisable();
}

// A multicolor partner takes over with the roles swapped, and any other bonus is destroyed
// together with this item. A plain partner (NONE) leaves only the match search.
void ItemMarmalade::Check(Item* item1, Item* item2) {
  if (item2 && item2->currentType == ItemsTypes::MULTICOLOR)
    item2->Check(item2, item1);
  else if (item2 && item2->currentType != ItemsTypes::NONE)
    Destroy(item1, item2);
  FindMatches();
}

void ItemMarmalade::Destroy(Item* item1, Item* item2) {
  // Wire absorbs the hit: this returns before destroyStarted is set, so a later hit can still
  // launch the pieces.
  if (blocks::Square* sq = square.get(); sq && sq->type == SquareTypes::WireBlock) {
    sq->DestroyBlock(false);
    return;
  }
  // Its pieces are out: destroyed again meanwhile (a turn's wait gives a long destruction a
  // second start), it neither launches again nor takes another layer off its square.
  if (destroyStarted && !item2) {
    if (item1) item1->destroying = true;
    return;
  }
  if (item1) item1->destroying = true;
  const ItemsTypes k = item2 ? item2->currentType : ItemsTypes::NONE;
  // A repeated call that brings item2 gets past the test above but launches nothing here; it still
  // handles the partner and the block layer.
  if (!noMarmaladeLaunch && !destroyStarted) {
    destroyStarted = true;
    CreateMarmalade(k);
  }
  bool nonCombinableOther = false;
  if (item2) {
    if (k == ItemsTypes::MARMALADE) {
      // The null partner keeps the other marmalade from calling back into this one.
      if (auto* partner = item2->GetComponent<IItemInterface>()) partner->Destroy(item2, nullptr);
    } else if (k != ItemsTypes::NONE && item2->Combinable) {
      item2->DestroyItem(false, true, nullptr, false);
    } else if (!item2->Combinable && k == ItemsTypes::MULTICOLOR) {
      item2->DestroyBehaviour();
    } else if (!item2->Combinable) {
      nonCombinableOther = true;
    }
  }
  // After a launch WaitForReachTarget ends the item, so this covers only the case without a
  // flight.
  if ((k == ItemsTypes::NONE || nonCombinableOther) && noMarmaladeLaunch) DestroyBehaviour();
  if (blocks::Square* sq = square.get()) sq->DestroyBlock(false);
}

void ItemMarmalade::CreateMarmalade(ItemsTypes kind) {
  level::LevelState* lm = Controller();
  const Item* last = lm ? lm->lastSwitchedItem.get() : nullptr;
  const bool jelly = OnJelly(this) || OnJelly(last);
  for (MarmaladeFly* piece : marmalades()) {
    piece->targets = itemForEditor.TargetMarmaladePositions;
    // A HORIZONTAL_STRIPED partner is handed to each piece as nextItemType, and NONE is written
    // too; the three types excluded here leave the piece's value as it was.
    if (kind != ItemsTypes::MULTICOLOR && kind != ItemsTypes::MARMALADE &&
        kind != ItemsTypes::INGREDIENT)
      piece->nextItemType = kind;
    piece->setJelly = jelly;
    if (!piece->gameObject()->activeInHierarchy()) continue;
    piece->SetDirection({});
    piece->StartFly();
  }
  StartTask(WaitForReachTarget());
}

// The linked marmalade launches before this one, and each obeys its own noMarmaladeLaunch.
void ItemMarmalade::DestroySecond(Item* item1, Item* item2) {
  if (ItemMarmalade* second = secondItem.get()) second->DestroySecond(item1, item2);
  if (!noMarmaladeLaunch) CreateMarmalade(item2 ? item2->currentType : ItemsTypes::NONE);
}

void ItemMarmalade::SetCallback(std::function<void()> action) {
  for (MarmaladeFly* piece : marmalades()) piece->callback = action;
}

engine::Task ItemMarmalade::WaitForReachTarget() {
  // One piece still switched on is enough to hold the item here, even if the others are done.
  co_await engine::While([this] {
    return blocks::FindInChildren<MarmaladeFly>(gameObject(), [](const MarmaladeFly& piece) {
             return piece.gameObject()->activeSelf();
           }) != nullptr;
  });
  DestroyBehaviour();
}

void ItemMarmalade::SetOrder(int order) {
  OrderSpritesFrom(*this, order);
}

}  // namespace gumdrop::items
