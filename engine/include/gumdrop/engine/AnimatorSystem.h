// The per-World service that steps every Animator once per frame, after tasks and before tweens,
// in the order the animators were made.
#pragma once

#include <cstddef>
#include <vector>

#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/Service.h"

namespace gumdrop::engine {

class Animator;

class AnimatorSystem : public WorldService {
 public:
  int Order() const override { return 100; }
  void AfterTasks(World& world) override;

  /// Called by an animator when it first wakes; destroyed animators drop out by themselves.
  void Register(Animator* animator);
  size_t Count() const { return animators_.size(); }

 private:
  std::vector<Ref<Animator>> animators_;
};

}  // namespace gumdrop::engine
