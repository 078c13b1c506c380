#include "gumdrop/engine/AnimatorSystem.h"

#include <algorithm>

#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

void AnimatorSystem::Register(Animator* animator) {
  if (animator) animators_.emplace_back(animator);
}

void AnimatorSystem::AfterTasks(World& world) {
  const uint64_t frame = world.clock.frameCount;
  const float dt = world.clock.deltaTime;
  bool gone = false;
  // By index: an event may make objects whose animators register now (they start next frame).
  for (size_t i = 0; i < animators_.size(); ++i) {
    Animator* a = animators_[i].get();
    if (!a) {
      gone = true;
      continue;
    }
    a->Advance(dt, frame);
  }
  if (gone)
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(),
                                    [](const Ref<Animator>& r) { return !r; }),
                     animators_.end());
}

}  // namespace gumdrop::engine
