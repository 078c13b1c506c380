/*
 * Holds a component's default hooks, its enable and disable steps, and the task calls it passes on
 * to its owner's World with itself as the tasks' owner.
 */
#include "gumdrop/engine/Component.h"

#include <nlohmann/json.hpp>

#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

Status Component::Load(const nlohmann::json&, TemplateLoadContext&) {
  return Status::Ok();
}

bool Component::OnMessage(std::string_view, const std::string&) {
  return false;
}

Transform& Component::transform() const {
  return owner_->transform();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // While the owner is inactive only the flag changes, and no hook runs here.
  if (destroyed_ || !owner_ || !owner_->activeInHierarchy()) return;
  World::Scope here(*owner_->world());
  if (on && !live_) {
    if (!awoken_) {
      // Set before the call, so a disable and enable made from within Awake can't run it twice.
      awoken_ = true;
      Awake();
    }
    // Set ahead of OnEnable, so a disable made inside that hook finds the component live and runs
    // OnDisable.
    live_ = true;
    owner_->world()->Rejoin(this);
    OnEnable();
  } else if (!on && live_) {
    live_ = false;
    OnDisable();
  }
}

TaskHandle Component::StartTask(Task task) {
  if (destroyed_ || !owner_) return {};
  World::Scope here(*owner_->world());
  return owner_->world()->tasks.Start(std::move(task), this);
}

void Component::StopTask(TaskHandle handle) {
  if (owner_) owner_->world()->tasks.Stop(handle);
}

void Component::StopAllTasks() {
  if (owner_) owner_->world()->tasks.StopAllOf(this);
}

bool Component::IsTaskRunning(TaskHandle handle) const {
  return owner_ && owner_->world()->tasks.IsRunning(handle);
}

}  // namespace gumdrop::engine
