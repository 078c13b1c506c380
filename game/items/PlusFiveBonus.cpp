/*
 * Manages the marker's stay on a candy and its two ways off it. OnEnable remembers the home
 * object, and BindTo ties the picture's order to the candy's. Destroy then collects the marker
 * with a delayed removal, while GiveBack removes it at once; both return it to its home and switch
 * the order link off first.
 */
#include "items/PlusFiveBonus.h"

#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"
#include "items/Item.h"
#include "items/SortingOrderLink.h"
#include "level/LevelState.h"
#include "level/TemplateFields.h"
#include "pool/ObjectPooler.h"
#include "pool/PoolBehaviour.h"

namespace gumdrop::items {

void PlusFiveBonus::OnEnable() {
  // Taken from the pool, the marker still sits in its pool group: that is where it goes back.
  engine::Transform* up = transform().parent();
  // A parent that belongs to an item is not a home, so enabling the marker while it sits on a
  // candy keeps the earlier one.
  if (up && !up->gameObject()->GetComponentInParent<Item>()) home_ = up->gameObject();
  if (engine::SceneObject* s = sprite.get())
    if (auto* link = s->GetComponent<SortingOrderLink>()) link->SetEnabled(true);
}

void PlusFiveBonus::BindTo(engine::SpriteRenderer* target) {
  engine::SceneObject* s = sprite.get();
  if (!s) return;
  auto* link = s->GetComponent<SortingOrderLink>();
  if (!link) link = s->AddComponent<SortingOrderLink>();
  link->target = target;
  link->SetEnabled(true);
  // Applied at once, so the order is already right before the link's first update.
  link->Apply();
}

void PlusFiveBonus::Destroy() {
  // The marker leaves the candy first, because it must outlive it for the second that RemoveLater
  // waits.
  transform().SetParent(home_ ? &home_->transform() : nullptr, true);
  if (engine::SceneObject* s = sprite.get())
    if (auto* link = s->GetComponent<SortingOrderLink>()) link->SetEnabled(false);
  if (auto* a = GetComponent<engine::Animator>()) a->SetTrigger("destroy");
  level::LevelState* lm = level::LevelState::THIS;
  // Time is added only during play: a limit of 30 becomes 35, while in any other state the marker
  // just plays its animation.
  if (lm && lm->levelData && lm->gameStatus() == level::GameState::Playing)
    lm->levelData->limit += kExtraSeconds;
  StartTask(RemoveLater());
}

void PlusFiveBonus::GiveBack() {
  transform().SetParent(home_ ? &home_->transform() : nullptr, true);
  if (engine::SceneObject* s = sprite.get())
    if (auto* link = s->GetComponent<SortingOrderLink>()) link->SetEnabled(false);
  Remove();
}

void PlusFiveBonus::Remove() {
  pool::ObjectPooler* pool = pool::ObjectPooler::Instance.get();
  // Only an object with a PoolBehaviour goes back to the pool; without one, or without a pooler,
  // it is destroyed.
  if (pool && GetComponent<pool::PoolBehaviour>())
    pool->PutBack(gameObject());
  else
    gameObject()->world()->Destroy(gameObject());
}

engine::Task PlusFiveBonus::RemoveLater() {
  co_await engine::Seconds(1.0f);
  Remove();
}

engine::Status PlusFiveBonus::Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) {
  level::TemplateFields f(json, {"sprite"});
  if (f.r().Has("sprite")) ctx.RefObject(json["sprite"], sprite);
  return f.Finish();
}

}  // namespace gumdrop::items
