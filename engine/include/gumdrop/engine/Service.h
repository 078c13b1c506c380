// A per-World subsystem with hooks into the frame (tweens, animators, input, physics...).
//
// Services are created on first use through World::Service<T>() and stepped in the stages below,
// lowest `Order()` first within a stage. They die with their World.
#pragma once

namespace gumdrop::engine {

class World;

class WorldService {
 public:
  virtual ~WorldService() = default;
  /// Lower runs earlier within a stage.
  virtual int Order() const { return 0; }
  /// Start of a frame, before physics and Update (input is latched here).
  virtual void BeginFrame(World&) {}
  /// After each physics step's FixedUpdate calls.
  virtual void PhysicsStep(World&) {}
  /// After the Update stage and the task stage: animators, tweens.
  virtual void AfterTasks(World&) {}
  /// After end-of-frame waits, before deferred destruction.
  virtual void EndFrame(World&) {}
  /// A scene was torn down (before the next scene is built).
  virtual void SceneUnloaded(World&) {}

  /// The World this service belongs to (set when the World makes it).
  World* world() const { return world_; }

 private:
  friend class World;
  World* world_ = nullptr;
};

}  // namespace gumdrop::engine
