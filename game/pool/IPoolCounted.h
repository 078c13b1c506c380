// What a pooled object with a life of its own answers the pool (items do): whether it may be
// handed out now, and that a new use of it begins each time the pool hands it out or takes it
// back, so a handle kept on one use never reaches the next.
#pragma once

namespace gumdrop::pool {

class IPoolCounted {
 public:
  virtual ~IPoolCounted() = default;
  /// False while the object must not be handed out yet (an animation still moves it).
  virtual bool CanBePooled() const = 0;
  /// The pool hands the object out or takes it back: one use ends, the next begins.
  virtual void CountPoolUse() = 0;
};

}  // namespace gumdrop::pool
