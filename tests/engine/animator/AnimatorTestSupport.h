// Helpers shared by the animator tests: controllers from inline JSON and a component that writes
// down every message it receives with the frame it came in.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gumdrop/engine/AnimatorController.h"
#include "gumdrop/engine/ColorTarget.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine::testing {

inline std::unique_ptr<AnimatorController> Controller(const char* text) {
  std::vector<std::string> errors;
  auto c = AnimatorController::FromJson(nlohmann::json::parse(text), "test.json", errors);
  for (const std::string& e : errors) ADD_FAILURE() << e;
  return c;
}

using Journal = std::vector<std::string>;

/// Notes "Method(arg)@frame" for every message.
class Listener : public Component {
  GUMDROP_COMPONENT(Listener)
 public:
  Journal* journal = nullptr;
  std::function<void(std::string_view)> onMessage;

  bool OnMessage(std::string_view method, const std::string& arg) override {
    if (journal) {
      std::string line(method);
      if (!arg.empty()) line += "(" + arg + ")";
      line += "@" + std::to_string(gameObject()->world()->clock.frameCount);
      journal->push_back(line);
    }
    if (onMessage) onMessage(method);
    return true;
  }
};

class Tint : public Component, public ColorTarget {
  GUMDROP_COMPONENT(Tint)
 public:
  Color color = Color::White();
  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
};

/// Runs `action` in OnEnable (stands for a game component reacting to its object coming back).
class OnEnableHook : public Component {
  GUMDROP_COMPONENT(OnEnableHook)
 public:
  std::function<void()> action;

 protected:
  void OnEnable() override {
    if (action) action();
  }
};

}  // namespace gumdrop::engine::testing
