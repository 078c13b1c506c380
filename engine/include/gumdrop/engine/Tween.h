// A handle to one running tween (a move, scale, rotation, colour, value or delayed call); see
// Tweens.h for making one and TweenControl.h for what a handle can set and ask.
#pragma once

#include "gumdrop/engine/TweenControl.h"

namespace gumdrop::engine {

class Tween : public TweenControl<Tween> {
 public:
  Tween() = default;
  explicit Tween(TweenId id) : TweenControl<Tween>(id) {}
};

}  // namespace gumdrop::engine
