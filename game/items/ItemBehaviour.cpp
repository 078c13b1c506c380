#include "items/ItemBehaviour.h"

#include "blocks/IField.h"
#include "blocks/Square.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/World.h"
#include "items/Item.h"
#include "items/PlusFiveBonus.h"
#include "level/LevelState.h"
#include "pool/ObjectPooler.h"

namespace gumdrop::items {

using level::ItemsTypes;

void ItemBehaviour::DestroyBehaviour() {
  Item* item = GetComponent<Item>();
  if (item && gameObject()->activeInHierarchy()) StartTask(DestroyDelay(item));
}

engine::Task ItemBehaviour::DestroyDelay(engine::Ref<Item> itemRef) {
  Item* item = itemRef.get();
  if (!item) co_return;
  bool replaced = false;  // a bonus took the item's square
  if (item->nextType != ItemsTypes::NONE) {
    // A package appears at once, even in mid-fall; any other bonus waits for the landing.
    if (item->nextType != ItemsTypes::PACKAGE)
      co_await engine::While([itemRef] {
        const Item* it = itemRef.get();
        return it && it->falling;
      });
    item = itemRef.get();
    if (!item) co_return;
    const level::LevelState* lm = level::LevelState::THIS;
    bool convert = true;
    if (lm && lm->gameStatus() == level::GameState::PreWinAnimations) {
      // At most four bonus items appear during the pre-win sequence.
      if (++finishBonusCounter > 4) {
        item->SetNextType(ItemsTypes::NONE);
        convert = false;
      }
    }
    if (convert) {
      bool converted = false;
      item->ChangeType(
          [&converted, &replaced](Item* made) {
            converted = true;
            replaced = made != nullptr;
          },
          true, true);
      if (!converted) co_await engine::Until([&converted] { return converted; });
    }
  }
  item = itemRef.get();
  if (!item) co_return;
  Item* own = GetComponent<Item>();
  // An item whose square went to the bonus it turned into has left the field whatever it was
  // spared from: kept, it would stand on as a second item no square holds.
  if (!replaced && (item->dontDestroyOnThisMove || (own && own->dontDestroyForThisCombine))) {
    (own ? own : item)->StopDestroy();
    co_return;
  }
  OnDestroyItem(item);
  if (pool::ObjectPooler* pool = pool::ObjectPooler::Instance.get())
    pool->PutBack(gameObject());
  else
    gameObject()->SetActive(false);
}

void ItemBehaviour::OnDestroyItem(Item* item) {
  if (!item) return;
  blocks::Square* own = item->square.get();
  item->square = nullptr;
  if (blocks::IFieldBoard* f = blocks::BoardOf(item->field))
    for (size_t i = 0; i < f->CellCount(); ++i)
      if (blocks::Square* sq = f->SquareAt(i); sq && sq->item == item) sq->SetItem(nullptr);
  // An item outside any field still must not be left linked from its square.
  if (own && own->item == item) own->SetItem(nullptr);
  item->previousSquare = nullptr;
  item->tutorialItem = false;
  item->SetNextType(ItemsTypes::NONE);
  // The pool hands this object out again as another candy: it must not stay one of the two items
  // of the swap in progress, or the new candy would never fall while the turn runs.
  if (Item::usedItem.get() == item) Item::usedItem.Reset();
  if (Item::usedItemSecond.get() == item) Item::usedItemSecond.Reset();
  // A marker still on the item goes back with it, out of the item, so a recycled candy never
  // carries (or counts as carrying) a stale one.
  if (engine::SceneObject* marker = item->plusTimeObj.get()) {
    if (auto* bonus = marker->GetComponent<PlusFiveBonus>())
      bonus->GiveBack();
    else
      marker->world()->Destroy(marker);
    item->plusTimeObj = nullptr;
  }
  engine::Transform& t = item->transform();
  if (t.childCount() > 0) {
    engine::Transform* child = t.GetChild(0);
    child->localScale = {1, 1, 1};
    child->localPosition = {0, 0, 0};
  }
}

}  // namespace gumdrop::items
