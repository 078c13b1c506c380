#include "items/ItemDestroyAnimation.h"

#include <vector>

#include "blocks/Square.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"
#include "items/ExplAround.h"
#include "items/Item.h"
#include "level/GoalReports.h"
#include "level/LevelState.h"
#include "level/TemplateFields.h"
#include "pool/ObjectPooler.h"

namespace gumdrop::items {

using blocks::Square;
using engine::Ref;

namespace {
constexpr float kBeforeBlast = 0.35f;    // from the hit to the blast
constexpr float kBeforeHiding = 0.2f;    // from the blast until the package's picture goes
constexpr float kBeforeLeaving = 0.5f;   // from then until the package leaves
constexpr float kEffectLifetime = 1.0f;  // a copy of the effect made without the pool
}  // namespace

engine::Status ItemDestroyAnimation::Load(const nlohmann::json& json,
                                          engine::TemplateLoadContext&) {
  level::TemplateFields f(json, {"explosionAround"});
  f.r().Get("explosionAround", explosionAround);
  if (!explosionAround.empty())
    if (engine::Status st = engine::Resources::CheckPath(explosionAround); !st)
      f.Error("explosionAround", st.error());
  return f.Finish();
}

void ItemDestroyAnimation::Start() {
  if (!item) item = GetComponent<Item>();
}

void ItemDestroyAnimation::OnDisable() {
  // The pool took the package back (or the level ended) in mid-sequence: its next use must be
  // able to explode.
  started = false;
}

void ItemDestroyAnimation::DestroyPackage(Item* item1) {
  if (started || !item1) return;
  if (!item) item = GetComponent<Item>();
  if (!item) return;
  started = true;
  PlaceExplosionAround();
  // The package stands on its square again for the blast (unless another item has been given
  // the square meanwhile).
  Square* centre = item1->square.get();
  if (centre && (!centre->item || centre->item == item1)) centre->SetItem(item1);
  StartTask(Explode(item1, centre));
}

void ItemDestroyAnimation::PlaceExplosionAround() {
  if (explosionAround.empty()) return;
  engine::World& world = *gameObject()->world();
  engine::SceneObject* effect = nullptr;
  if (pool::ObjectPooler* pool = pool::ObjectPooler::Instance.get()) {
    const std::string::size_type slash = explosionAround.rfind('/');
    effect = pool->GetPooledObject(
        slash == std::string::npos ? explosionAround : explosionAround.substr(slash + 1), this);
  }
  if (!effect) {
    engine::SceneObject* templ = engine::Resources::LoadTemplate(explosionAround);
    if (!templ) return;
    effect = world.Instantiate(templ);
    world.Destroy(effect, kEffectLifetime);
  }
  effect->transform().SetPosition(transform().position());
  if (auto* push = effect->GetComponent<ExplAround>()) push->SetItem(item.get());
}

engine::Task ItemDestroyAnimation::Explode(Ref<Item> item1, Ref<Square> centre) {
  co_await engine::Seconds(kBeforeBlast);
  level::LevelState* lm = level::LevelState::THIS;
  if (Square* c = centre.get()) {
    if (lm) lm->DestroyItemsAround(c, item.get());
    c->DestroyBlock(false);
    if (lm && c->type == level::SquareTypes::JellyBlock)
      level::ReportSquares(lm->GetSquaresAroundSquare(c));
  }
  if (Item* it = item1.get()) it->destroying = false;
  // The package holds no square any more; it stays, unseen a moment later, until it leaves.
  if (Item* package = item.get())
    if (Square* sq = package->square.get(); sq && sq->item == package) sq->SetItem(nullptr);
  co_await engine::Seconds(kBeforeHiding);
  if (Item* package = item.get()) package->HideSprites(true);
  co_await engine::Seconds(kBeforeLeaving);
  if (Item* package = item.get()) package->DestroyBehaviour();
  started = false;
}

}  // namespace gumdrop::items
