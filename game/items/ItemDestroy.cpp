// Item: destruction. DestroyItem, the only way an item is destroyed, its task (score, goals, the
// kind's effect), the quiet removal, and the effects and score pop-ups it places.
#include "items/Item.h"
#include "items/ItemParts.h"

#include <algorithm>

#include "blocks/Square.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"
#include "items/IColorableComponent.h"
#include "items/IItemInterface.h"
#include "items/PlusFiveBonus.h"
#include "level/GoalReports.h"
#include "pool/ObjectPooler.h"
#include "pool/ScorePopup.h"
#include "system/SoundBase.h"

namespace gumdrop::items {

using engine::SceneObject;
using engine::SpriteRenderer;
using engine::Vec3;
using level::GameState;
using level::ItemsTypes;
using namespace item_parts;

// --- destruction ---

void Item::DestroyItem(bool showScore, bool particles, engine::Ref<Item> exploded,
                       bool explEffect) {
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  // An item held by wire is never destroyed directly: the wire goes first.
  if (blocks::Square* sq = square.get(); sq && sq->type == level::SquareTypes::WireBlock) {
    sq->DestroyBlock(false);
    StopDestroy();
    return;
  }
  explodedItem = exploded;
  const bool byExplosion = exploded.get() != nullptr;
  const bool byMarmalade = marmaladeTarget && marmaladeTarget->activeInHierarchy();
  if (!byExplosion && !byMarmalade) {
    // A bonus made by an explosion is not destroyed again by that explosion once the item
    // behind it is gone (a gone item's hash code can no longer be read, so any gone exploding
    // item counts for an item made by an explosion); an item on its way to a new square is not
    // destroyed by a plain match.
    const bool madeByGoneExplosion = exploded.IsDestroyed() && combinationID != -1;
    if (madeByGoneExplosion || dontDestroyOnThisMove || needFall) {
      StopDestroy();
      return;
    }
  }
  if (!Explodable()) {
    StopDestroy();
    return;
  }
  if (currentType == ItemsTypes::INGREDIENT && square && square->nextSquare) return;
  if (destroying) return;
  destroying = true;
  FindMatches();
  if (!destroyTaskStarted) StartTask(DestroyCor(showScore, particles, exploded, explEffect));
}

engine::Task Item::DestroyCor(bool showScore, bool particles, engine::Ref<Item> exploded,
                              bool explEffect) {
  destroyTaskStarted = true;
  if (exploded) switchItem = exploded;
  system::SoundBase::PlayFromList("destroy");
  if (explEffect || globalExplEffect) PlaceEffect("Replace", "Prefabs/Effects/Replace", 1.0f);
  const bool spiral = currentType == ItemsTypes::SPIRAL;
  if (particles && ((currentType == ItemsTypes::NONE && nextType == ItemsTypes::NONE) || spiral)) {
    if (engine::Animator* a = anim.get()) a->SetTrigger("destroy");
    if (SceneObject* splash =
            PlaceEffect(spiral ? "FireworkSplashSpiral" : "FireworkSplash", nullptr, 0))
      if (auto* c = splash->GetComponent<IColorableComponent>()) c->SetColor(spiral ? 0 : color());
  }
  level::LevelState* lm = Controller();
  if (lm && lm->levelData && lm->levelData->limitType == level::LIMIT::TIME)
    if (SceneObject* marker = plusTimeObj.get()) {
      if (auto* bonus = marker->GetComponent<PlusFiveBonus>()) bonus->Destroy();
      plusTimeObj = nullptr;
    }
  if (showScore) ShowPopupScore(scoreForItem, transform().position(), color());
  level::LevelState::Score += scoreForItem;
  CheckStars();
  level::ReportItems({this});
  // The animated part may carry an animator of its own (never the item's, which the pool
  // reuses); it must not fight the pool's reset.
  if (SceneObject* part = itemAnimTransform.get(); part && part != gameObject())
    if (auto* partAnim = part->GetComponent<engine::Animator>())
      gameObject()->world()->Destroy(partAnim);
  co_await engine::NextFrame{};
  if (IItemInterface* kind = TopInterface()) kind->Destroy(this, nullptr);
}

void Item::StopDestroy() {
  destroying = false;
  destroyNext = false;
  destroyTaskStarted = false;
}

void Item::SmoothDestroy() {
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  StartTask(SmoothDestroyCor());
}

engine::Task Item::SmoothDestroyCor() {
  if (engine::Animator* a = anim.get()) a->SetTrigger("destroy");
  if (currentType == ItemsTypes::MULTICOLOR) PlaceEffect("FireworkSplashMulticolor", nullptr, 0);
  co_await engine::Seconds(0.5f);
  if (blocks::Square* sq = square.get(); sq && sq->item == this) sq->SetItem(nullptr);
  HideSprites(true);
  DestroyBehaviour();
}

void Item::HideSprites(bool hide) {
  for (SpriteRenderer* r : gameObject()->GetComponentsInChildren<SpriteRenderer>())
    r->SetEnabled(!hide);
}

void Item::Hide(bool hide) {
  gameObject()->SetActive(!hide);
}

// --- effects ---

SceneObject* Item::PlaceEffect(const char* tag, const char* templatePath, float lifetime) {
  SceneObject* obj = nullptr;
  if (pool::ObjectPooler* pool = pool::ObjectPooler::Instance.get())
    obj = pool->GetPooledObject(tag, this);
  if (!obj && templatePath)
    if (SceneObject* templ = engine::Resources::LoadTemplate(templatePath)) {
      obj = gameObject()->world()->Instantiate(templ);
      gameObject()->world()->Destroy(obj, lifetime);
    }
  if (obj) obj->transform().SetPosition(transform().position());
  return obj;
}

void Item::ShowPopupScore(int value, Vec3 position, int c) {
  pool::ScorePopup::ShowAt(value, position, c, this);
}

}  // namespace gumdrop::items
