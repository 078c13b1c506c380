// Behaviour attached to a scene object.
//
// Lifecycle, in this order for each component:
//   Awake      once, the first time its object is active in the hierarchy (or on clone)
//   OnEnable   each time it becomes active and enabled
//   Start      once, in the Update stage of the first frame it is live, before its Update
//   Update     every frame while live;  FixedUpdate every physics step while live, from the
//              first step after its Start
//   OnDisable  each time it stops being active and enabled
//   OnDestroy  once, when it is released at the end of the frame it was destroyed in
// A template's components never run: none of these hooks reaches them.
// Components are updated in creation order, so a run is deterministic.
//
// Named handlers ("OnLoginSuccess", animation events) are answered in OnMessage; a component
// class says which names it takes. Classes declare GUMDROP_COMPONENT(Name) so that templates can
// clone them (a clone copies every field; Refs inside the template are remapped to the clone).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/Result.h"
#include "gumdrop/engine/Task.h"

namespace gumdrop::engine {

class SceneObject;
class Transform;
class TemplateLoadContext;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
  ~Component() override = default;

  virtual std::unique_ptr<Component> Clone() const = 0;
  virtual const char* TypeName() const = 0;

  /// Reads the component's authored fields from a template; a failure (naming what is wrong) when
  /// the entry is unusable. Unknown fields are ignored; missing ones keep their defaults.
  virtual Status Load(const nlohmann::json& json, TemplateLoadContext& ctx);

  /// A call by name with at most one text argument. True when this component has that handler.
  virtual bool OnMessage(std::string_view method, const std::string& arg);

  SceneObject* gameObject() const { return owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  /// Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  /// Its object sleeps (SceneObject::SetSleeping).
  bool asleep() const { return asleep_; }

  TaskHandle StartTask(Task task);
  void StopTask(TaskHandle handle);
  void StopAllTasks();
  bool IsTaskRunning(TaskHandle handle) const;

  template <class T>
  T* GetComponent() const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The World walks only the components that have an Update (or a FixedUpdate): these bodies,
  // reached only by a class that has none, take the component off that walk.
  virtual void Update() { noUpdate_ = true; }
  virtual void FixedUpdate() { noFixedUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class SceneObject;
  friend class World;
  friend class TaskScheduler;
  friend class Task;
  friend class Physics2D;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable ran and OnDisable has not
  bool destroyed_ = false;
  bool released_ = false;       // OnDestroy ran (or, on a template, was skipped)
  bool noUpdate_ = false;       // its class has no Update of its own
  bool noFixedUpdate_ = false;  // nor a FixedUpdate
  // So that stopping the tasks of a component that has none costs nothing: the tasks started on
  // it and still running, and whether a task of its own ever ran inside another's.
  bool asleep_ = false;  // its object sleeps (SceneObject::SetSleeping)
  bool taskOfItsOwnInOthers_ = false;
  uint32_t tasksStartedOnIt_ = 0;
  uint64_t walkOrder_ = 0;  // its place in the World's frame walks (creation order)
};

}  // namespace gumdrop::engine

#define GUMDROP_COMPONENT(T)                                             \
 public:                                                                 \
  std::unique_ptr<::gumdrop::engine::Component> Clone() const override { \
    return std::make_unique<T>(*this);                                   \
  }                                                                      \
  const char* TypeName() const override {                                \
    return #T;                                                           \
  }                                                                      \
                                                                         \
 private:
