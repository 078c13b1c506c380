/*
 * Flies a picture off the field: Launch builds an object with a renderer and this component, Start
 * begins the Fly task, and Fly moves the picture frame by frame, runs onLanded and destroys the
 * object. Running and IsLinked read a list of handles kept per World, which a flight leaves simply
 * by its object being gone.
 */
#include "blocks/AnimateItems.h"

#include <algorithm>

#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/World.h"
#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::blocks {

std::vector<engine::Ref<AnimateItems>>& AnimateItems::List() {
  // Each World's own flights.
  static const engine::WorldLocal<std::vector<engine::Ref<AnimateItems>>> list;
  auto& l = list.get();
  // Handles of destroyed flights test false; dropping them on each access lets the callers use
  // every entry without a null check.
  l.erase(std::remove_if(l.begin(), l.end(), [](const auto& r) { return !r; }), l.end());
  return l;
}

AnimateItems* AnimateItems::Launch(engine::World& world, const engine::Sprite* sprite,
                                   engine::Vec3 from, engine::Vec3 scale, int linkHash) {
  engine::SceneObject* obj = world.CreateObject("FlyOff");
  obj->transform().SetPosition(from);
  obj->transform().localScale = scale;
  auto* r = obj->AddComponent<engine::SpriteRenderer>();
  r->SetSprite(sprite);
  r->sortingOrder = 200;  // over the field while it leaves
  auto* a = obj->AddComponent<AnimateItems>();
  a->linkHash = linkHash;
  List().emplace_back(a);
  return a;
}

std::vector<AnimateItems*> AnimateItems::Running() {
  std::vector<AnimateItems*> out;
  for (auto& r : List()) out.push_back(r.get());
  return out;
}

bool AnimateItems::IsLinked(int hash) {
  for (auto& r : List())
    if (r->linkHash == hash) return true;
  return false;
}

void AnimateItems::Start() {
  StartTask(Fly());
}

engine::Task AnimateItems::Fly() {
  engine::Vec3 start = transform().position();
  const engine::Vec3 startScale = transform().localScale;
  auto* r = GetComponent<engine::SpriteRenderer>();
  float t = 0;
  while (t < kDuration) {
    co_await engine::NextFrame{};
    t += gameObject()->world()->clock.deltaTime;
    // Clamped because the last frame usually overshoots kDuration; the picture then ends exactly
    // on its goal.
    float k = std::min(t / kDuration, 1.0f);
    if (toDestination) {
      // Quick at first, slowing down onto the panel.
      const float e = 1.0f - (1.0f - k) * (1.0f - k);
      // At half time k = 0.5 gives e = 1 - 0.25 = 0.75, three quarters of the way, while the size
      // has shrunk evenly to 0.8.
      transform().SetPosition({start.x + (destination.x - start.x) * e,
                               start.y + (destination.y - start.y) * e, start.z});
      const float size = 1.0f - 0.4f * k;
      transform().localScale = {startScale.x * size, startScale.y * size, startScale.z};
    } else {
      transform().SetPosition({start.x, start.y + kRise * k, start.z});
      if (r) r->color.a = 1.0f - k;
    }
  }
  if (std::function<void()> landed = std::move(onLanded)) landed();
  gameObject()->world()->Destroy(gameObject());
}

}  // namespace gumdrop::blocks
