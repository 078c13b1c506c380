// Small components shared by the tween tests.
#pragma once

#include <functional>

#include "gumdrop/engine/ColorTarget.h"
#include "gumdrop/engine/SceneObject.h"

namespace gumdrop::engine::testing {

/// A component with a colour, as a sprite renderer has one.
class Tint : public Component, public ColorTarget {
  GUMDROP_COMPONENT(Tint)
 public:
  Color color = Color::White();
  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
};

/// Runs `action` in its first Update (to make tweens in the middle of a frame).
class FirstUpdate : public Component {
  GUMDROP_COMPONENT(FirstUpdate)
 public:
  std::function<void()> action;

 protected:
  void Update() override {
    if (action) {
      auto a = std::move(action);
      action = nullptr;
      a();
    }
  }
};

}  // namespace gumdrop::engine::testing
