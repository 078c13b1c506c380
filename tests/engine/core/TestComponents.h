// Small components that record what happens to them, shared by the core engine tests.
#pragma once

#include <string>
#include <vector>

#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine::testing {

/// Appends "<name>.<Hook>" to a shared journal for every lifecycle hook.
class Recorder : public Component {
  GUMDROP_COMPONENT(Recorder)
 public:
  Recorder() = default;
  Recorder(std::vector<std::string>* journal, std::string name)
      : journal_(journal), name_(std::move(name)) {}

  int updates = 0;
  int fixedUpdates = 0;

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++updates;
    Note("Update");
  }
  void FixedUpdate() override { ++fixedUpdates; }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) {
    if (journal_) journal_->push_back(name_ + "." + hook);
  }
  std::vector<std::string>* journal_ = nullptr;
  std::string name_;
};

/// A bare component to own tasks.
class Host : public Component {
  GUMDROP_COMPONENT(Host)
};

}  // namespace gumdrop::engine::testing
