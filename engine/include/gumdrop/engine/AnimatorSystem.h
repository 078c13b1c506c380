// The per-World service that steps every Animator once per frame, after tasks and before tweens,
// in the order the animators were made.
//
// Only the animators that can change something are stepped: one at rest (see Animator.h) leaves
// the list until it is woken, and the frames it missed are kept here (frame number and delta),
// so that its time is brought up to date exactly as the frame-by-frame steps would have left it.
// Woken in the middle of the frame's walk, an animator whose turn has passed counts this frame as
// stepped, and one whose turn is still to come is stepped in it, as if it had never rested.
#pragma once

#include <cstddef>
#include <cstdint>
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
  /// Animators registered and not destroyed.
  size_t Count() const;
  /// Animators stepped in the frames to come (the others rest until something wakes them).
  size_t SteppedCount() const;
  /// With `false`, every animator is stepped every frame, as a check that resting changes
  /// nothing; any resting now are woken.
  void SetRestingAllowed(bool allowed);
  bool restingAllowed() const { return restingAllowed_; }

 private:
  friend class Animator;
  struct Entry {
    uint64_t order;
    Ref<Animator> animator;
  };
  struct Tick {
    uint64_t frame;
    double deltaTime;  // the frame's float delta, as the step widens it
  };
  // Frames whose steps a resting animator missed are kept up to this many, then every resting
  // animator is brought up to date and the list starts again.
  static constexpr size_t kMaxTicks = 1024;

  /// The frames the time of the animator at `order` should account for now.
  uint64_t TicksFor(uint64_t order) const {
    return stepping_ && order >= stepOrder_ ? ticks_ - 1 : ticks_;
  }
  const Tick& TickAt(uint64_t tick) const { return log_[static_cast<size_t>(tick - logBase_)]; }
  /// Puts a woken animator back on the list, in its order.
  void List(Animator* a);
  /// Every resting animator back on the list (after a change of any object's sleep).
  void WakeAll();
  /// Brings every resting animator up to date and forgets the frames kept.
  void ForgetTicks();

  std::vector<Ref<Animator>> all_;  // every one registered, in order
  std::vector<Entry> stepped_;      // the ones not resting, in order
  std::vector<Tick> log_;           // the frames from `logBase_` on
  uint64_t logBase_ = 0;
  uint64_t ticks_ = 0;  // frames stepped so far
  uint64_t nextOrder_ = 0;
  uint64_t sleepChanges_ = 0;
  bool stepping_ = false;   // within the walk of AfterTasks
  uint64_t stepOrder_ = 0;  // the order of the animator being stepped
  size_t cursor_ = 0;       // its index in `stepped_`
  bool restingAllowed_ = true;
};

}  // namespace gumdrop::engine
