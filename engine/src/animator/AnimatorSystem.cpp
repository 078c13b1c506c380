#include "gumdrop/engine/AnimatorSystem.h"

#include <algorithm>

#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

void AnimatorSystem::Register(Animator* animator) {
  if (!animator) return;
  Animator::Berth& b = animator->berth_;
  b.system = this;
  b.order = nextOrder_++;
  b.rest = Animator::Rest::None;
  b.listed = true;
  all_.emplace_back(animator);
  stepped_.push_back({b.order, Ref<Animator>(animator)});
}

size_t AnimatorSystem::Count() const {
  return static_cast<size_t>(
      std::count_if(all_.begin(), all_.end(), [](const Ref<Animator>& r) { return bool(r); }));
}

size_t AnimatorSystem::SteppedCount() const {
  size_t n = 0;
  for (const Entry& e : stepped_)
    if (const Animator* a = e.animator.get(); a && a->berth_.rest == Animator::Rest::None) ++n;
  return n;
}

void AnimatorSystem::SetRestingAllowed(bool allowed) {
  restingAllowed_ = allowed;
  if (!allowed) WakeAll();
}

void AnimatorSystem::List(Animator* a) {
  Animator::Berth& b = a->berth_;
  if (b.listed) return;
  b.listed = true;
  auto at = std::lower_bound(stepped_.begin(), stepped_.end(), b.order,
                             [](const Entry& e, uint64_t order) { return e.order < order; });
  stepped_.insert(at, {b.order, Ref<Animator>(a)});
  // Its turn has passed: the walk goes on from the same animator, now one further on.
  if (stepping_ && b.order < stepOrder_) ++cursor_;
}

void AnimatorSystem::WakeAll() {
  for (const Ref<Animator>& r : all_)
    if (Animator* a = r.get()) a->Wake();
}

void AnimatorSystem::ForgetTicks() {
  std::erase_if(all_, [](const Ref<Animator>& r) {
    const Animator* a = r.get();
    if (!a) return true;
    a->CatchUp();
    return false;
  });
  log_.clear();
  logBase_ = ticks_;
}

void AnimatorSystem::AfterTasks(World& world) {
  const uint64_t frame = world.clock.frameCount;
  const float dt = world.clock.deltaTime;
  if (log_.size() >= kMaxTicks) ForgetTicks();
  log_.push_back({frame, static_cast<double>(dt)});
  ++ticks_;
  stepping_ = true;
  stepOrder_ = 0;
  cursor_ = 0;
  // Any object's sleep changed: the resting ones are stepped again to see whether theirs did.
  auto sleepMoved = [this] {
    const uint64_t now = detail::SleepChanges();
    if (now == sleepChanges_) return false;
    sleepChanges_ = now;
    return true;
  };
  if (sleepMoved()) WakeAll();
  bool leaving = false;
  // By index: an event may make objects whose animators register now (they start next frame),
  // or wake resting ones (put back in their place).
  for (; cursor_ < stepped_.size(); ++cursor_) {
    const Entry& e = stepped_[cursor_];
    Animator* a = e.animator.get();
    if (!a) {
      leaving = true;
      continue;
    }
    if (a->berth_.rest != Animator::Rest::None) continue;
    stepOrder_ = e.order;
    a->Advance(dt, frame);
    if (a->berth_.rest != Animator::Rest::None) leaving = true;
    if (sleepMoved()) WakeAll();
  }
  stepping_ = false;
  if (!leaving) return;
  // The ones that came to rest leave the list, as do the destroyed ones.
  std::erase_if(stepped_, [](const Entry& e) {
    Animator* a = e.animator.get();
    if (!a) return true;
    if (a->berth_.rest == Animator::Rest::None) return false;
    a->berth_.listed = false;
    return true;
  });
}

}  // namespace gumdrop::engine
