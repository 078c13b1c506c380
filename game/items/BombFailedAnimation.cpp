/*
 * Plays the whole failure as one task: BombFailed starts BombFailedCor, which swells the picture,
 * shakes it, swaps it for a pooled splash, takes the item off its square and then spreads the
 * wave. Picture and wave are held as Refs and tested again after waits, because either can be
 * destroyed while the task sleeps. If the picture goes during the swelling or the shaking, the
 * task ends there and the callback does not run.
 */
#include "items/BombFailedAnimation.h"

#include <algorithm>
#include <cmath>

#include "blocks/Square.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"
#include "items/IColorableComponent.h"
#include "items/Item.h"
#include "level/TemplateFields.h"
#include "pool/ObjectPooler.h"
#include "system/SoundBase.h"

namespace gumdrop::items {

using engine::Vec3;

void BombFailedAnimation::BombFailed(Vec3 endPos, float speed, bool hide,
                                     std::function<void()> myCallback) {
  StartTask(BombFailedCor(endPos, speed, hide, std::move(myCallback)));
}

engine::Task BombFailedAnimation::BombFailedCor(Vec3 endPos, float speed, bool,
                                                std::function<void()> myCallback) {
  engine::World* world = gameObject()->world();
  engine::SceneObject* target = obj.get();
  // Without an object from the template the child named Sprite is used, then the bomb's own
  // object, so there is still something to shake.
  if (!target) target = gameObject()->Find("Sprite");
  if (!target) target = gameObject();
  engine::Ref<engine::SceneObject> shaking(target);
  if (auto* r = target->GetComponent<engine::SpriteRenderer>()) r->sortingOrder = 5;

  // It swells on its way towards the end point.
  const Vec3 startPos = target->transform().position();
  const Vec3 startScale = target->transform().localScale;
  const float dx = startPos.x - endPos.x, dy = startPos.y - endPos.y, dz = startPos.z - endPos.z;
  const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Only the scale changes here: the distance just sets how long the swelling lasts, distance /
  // speed seconds. A distance of 4 at speed 8 gives f = 0.5 and 1.15 times the start scale after
  // 0.25 s, then 1.3 times at 0.5 s. speed has to be above 0, or f never reaches 1 and the loop
  // goes on.
  if (distance > 0.5f) {
    const double start = world->clock.time;
    for (;;) {
      const float f =
          std::max(0.0f, static_cast<float>(world->clock.time - start) * speed / distance);
      const float g = std::min(f, 1.0f);
      if (!shaking) co_return;
      shaking->transform().localScale = {startScale.x + 0.3f * startScale.x * g,
                                         startScale.y + 0.3f * startScale.y * g, startScale.z};
      if (f >= 1) break;
      co_await engine::FixedStep{};
    }
  }

  // It shakes, less and less, for a second.
  {
    const double start = world->clock.time;
    float intensity = 0.03f;
    // Each jitter is added to this resting place, not to the last position, so the shakes can't
    // add up to a drift.
    const Vec3 rest = shaking->transform().position();
    while (world->clock.time - start < 1.0) {
      if (!shaking) co_return;
      const Vec3 jitter = engine::Random::Shared().InsideUnitSphere();
      shaking->transform().SetPosition(
          {rest.x + jitter.x * intensity, rest.y + jitter.y * intensity, rest.z});
      shaking->transform().localRotation =
          engine::Quat::Euler(0, 0, engine::Random::Shared().Range(-4.0f, 4.0f));
      // Starting from 0.03, the offset is used up after about 15 steps; from then on only the
      // random turn goes on until the second is over.
      intensity = std::max(0.0f, intensity - 0.002f);
      co_await engine::FixedStep{};
    }
  }

  // It bursts.
  system::SoundBase::PlayOneShot("explosion");  // no clip plays, so none is playing already
  Item* item = GetComponent<Item>();
  if (pool::ObjectPooler* pool = pool::ObjectPooler::Instance.get())
    if (engine::SceneObject* splash = pool->GetPooledObject("FireworkSplash", this)) {
      splash->transform().SetPosition(shaking ? shaking->transform().position() : startPos);
      if (auto* c = splash->GetComponent<IColorableComponent>(); c && item)
        c->SetColor(item->color());
    }
  if (item) {
    // The square is emptied only while it still holds this bomb, so an item that has taken its
    // place stays.
    if (blocks::Square* sq = item->square.get(); sq && sq->item == item) sq->SetItem(nullptr);
    item->square = nullptr;
  }
  if (shaking) shaking->SetActive(false);

  // The shock wave.
  if (engine::SceneObject* w = wave.get()) {
    w->SetActive(true);
    w->transform().SetPosition(endPos);
    if (auto* r = w->GetComponent<engine::SpriteRenderer>()) r->sortingOrder = 15;
    const double start = world->clock.time;
    while (world->clock.time - start < 1.0) {
      const float dt = world->clock.deltaTime;
      if (!wave) break;
      engine::Transform& t = wave->transform();
      // With dt at 0.02 one pass adds 0.5 to each scale axis and 3 to z.
      t.localScale = {t.localScale->x + 25 * dt, t.localScale->y + 25 * dt,
                      t.localScale->z + 25 * dt};
      Vec3 p = t.localPosition;
      p.z += 150 * dt;
      t.localPosition = p;
      co_await engine::FixedStep{};
    }
    if (engine::SceneObject* still = wave.get()) still->SetActive(false);
  }
  if (myCallback) myCallback();
}

engine::Status BombFailedAnimation::Load(const nlohmann::json& json,
                                         engine::TemplateLoadContext& ctx) {
  level::TemplateFields f(json, {"obj", "wave"});
  if (f.r().Has("obj")) ctx.RefObject(json["obj"], obj);
  if (f.r().Has("wave")) ctx.RefObject(json["wave"], wave);
  return f.Finish();
}

}  // namespace gumdrop::items
