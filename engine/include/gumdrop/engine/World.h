// The running game: owns every scene object, the clock, the tasks and the services, and steps
// them one frame at a time.
//
// One frame (Step):
//   1. the clock takes the frame's unscaled delta; scaled delta = unscaled × time scale
//   2. services' BeginFrame (input is latched)
//   3. physics steps due by the accumulator (0.02 s each): FixedUpdate, services, FixedStep tasks
//   4. Start (first frame only) and Update of every live component, in creation order
//   5. tasks due this frame
//   6. services' AfterTasks (animators, then tweens)
//   7. end-of-frame tasks, then services' EndFrame
//   8. delayed and deferred destruction (the only time anything is released), then a pending
//      scene change
// A delta that is not a finite number of 0 or more counts as 0 (one warning).
//
// A World is one game: every piece of its state (objects, registry, services, the values of
// its WorldLocals, its settings store, random numbers and assets) belongs to it, so several
// Worlds run side by side, in one thread or on several.
//
// World::Current() is the World the calling thread works for: the one being stepped, or whose
// entry point (LoadSceneImmediate, Instantiate, CreateObject, Destroy, ...) is running, or the
// one a World::Scope names. Outside all of these it is the World made last on this thread that
// is still alive (so a test that makes one World just uses it). Free functions below act on it,
// so game code reads as plain calls. A World is made and destroyed on one thread; it may be
// stepped on another, one thread at a time.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "gumdrop/engine/Cast.h"
#include "gumdrop/engine/Clock.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Service.h"
#include "gumdrop/engine/Task.h"
#include "gumdrop/engine/WorldContext.h"

namespace gumdrop::engine {

namespace detail {
/// A number for each component type asked for by World::ComponentsOfType, the same in every World.
size_t NewTypeListIndex();
}  // namespace detail

class World {
  // First, so that they outlive everything below: objects give their slots back to the
  // registry, and hooks run at the teardown still read the World's values.
  ObjectRegistry registry_;
  detail::LocalSlots locals_;

 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The World this thread works for (see above); aborts with a message when there is none.
  static World& Current();
  static World* CurrentOrNull() { return detail::t_context.world; }

  /// Makes a World current on this thread until the end of the scope, for calls made outside
  /// its frame (a harness driving two games, a tool); the previous one is current again after.
  class Scope {
   public:
    explicit Scope(World& world) : saved_(detail::Enter(&world)) {}
    ~Scope() { detail::Leave(saved_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    detail::Context saved_;
  };

  ObjectRegistry& registry() { return registry_; }
  const ObjectRegistry& registry() const { return registry_; }
  detail::Context context() { return {this, &registry_, &locals_}; }

  Clock clock;
  TaskScheduler tasks{*this};

  // --- objects ---
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  /// Clones a template or a live object, with its subtree. Refs inside the source that point into
  /// the source point into the clone. The clone is active when the source's root is active.
  SceneObject* Instantiate(const SceneObject* source, Vec3 position, Quat rotation,
                           SceneObject* parent = nullptr);
  SceneObject* Instantiate(const SceneObject* source, SceneObject* parent = nullptr);
  /// Makes an empty dormant template root (templates never run and survive scene changes).
  SceneObject* CreateTemplate(std::string name);

  /// Marks for destruction: handles read null at once; released at the end of the frame.
  /// Whatever is created, cloned or moved under an object marked for destruction (also from its
  /// OnDestroy) is destroyed with it.
  void Destroy(SceneObject* obj);
  void Destroy(SceneObject* obj, float delaySeconds);
  void Destroy(Component* component);
  /// Releases this object and its subtree at once, and nothing else (tests, tear-down and the
  /// template builder's scratch objects). Called while a release runs (from an OnDestroy), it
  /// only marks the object, which is then released like any destroyed one.
  void DestroyImmediate(SceneObject* obj);

  /// Root objects (not templates), in creation order.
  std::vector<SceneObject*> RootObjects() const;
  /// The first active object with this path from a root ("Canvas/Menu").
  SceneObject* Find(std::string_view path) const;
  std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag) const;
  SceneObject* FindWithTag(std::string_view tag) const;

  /// The components of type T (active and enabled ones, unless `includeInactive`), in creation
  /// order.
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachObjectOfType<T>(
        [&](T* t) {
          out.push_back(t);
          return true;
        },
        includeInactive);
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    ForEachObjectOfType<T>(
        [&](T* t) {
          found = t;
          return false;
        },
        includeInactive);
    return found;
  }
  /// Calls `fn(T*)` for each component FindObjectsOfType would list, in the same order, until
  /// it returns false; nothing is allocated. `fn` must not add or destroy components.
  template <class T, class Fn>
  void ForEachObjectOfType(Fn fn, bool includeInactive = false) const {
    for (Component* c : ComponentsOfType<T>()) {
      if (!c || c->destroyed_ || c->owner_->isTemplate_) continue;
      if (!includeInactive && !(c->enabled_ && c->owner_->activeInHierarchy())) continue;
      if (!fn(Cast<T>(c))) return;
    }
  }

  // --- frames ---
  /// Advances one frame by `unscaledDelta` seconds of real time.
  void Step(float unscaledDelta = 1.0f / 60.0f);
  /// Steps `frames` frames of `unscaledDelta` each.
  void RunFrames(int frames, float unscaledDelta = 1.0f / 60.0f);
  /// Steps until `done()` or `maxFrames` frames; true when done() became true.
  bool RunUntil(const std::function<bool()>& done, int maxFrames,
                float unscaledDelta = 1.0f / 60.0f);
  bool InEndOfFrameStage() const { return inEndOfFrame_; }
  uint64_t FixedStepCount() const { return fixedSteps_; }

  // --- scenes ---
  using SceneBuilder = std::function<void(World&)>;
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const;
  /// At the end of this frame: every root not marked dontDestroyOnLoad is destroyed, then the
  /// scene's builder runs. False (and an error line) for an unknown scene.
  bool LoadScene(const std::string& name);
  /// Builds a scene now (for start-up and tests).
  bool LoadSceneImmediate(const std::string& name);
  const std::string& ActiveSceneName() const { return activeScene_; }

  // --- services ---
  template <class T>
  T& Service() {
    auto it = services_.find(std::type_index(typeid(T)));
    if (it != services_.end()) return static_cast<T&>(*it->second);
    auto svc = std::make_unique<T>();
    T& ref = *svc;
    static_cast<WorldService&>(ref).world_ = this;
    services_.emplace(std::type_index(typeid(T)), std::move(svc));
    AddServiceToStages(&ref);
    return ref;
  }
  template <class T>
  T* FindService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  /// Application pause (focus lost) and resume; components hear it as OnMessage
  /// "OnApplicationPause" with "true"/"false".
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return paused_; }

  size_t ObjectCount() const { return objects_.size(); }

  /// The game asks to close the application (the front-end ends its loop when it sees this).
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  friend class SceneObject;
  friend class Component;
  friend class Transform;
  void RegisterBehaviour(Component* c);
  // The registered components of one type, in creation order (null: one taken off, until the
  // lists are compacted). Made the first time the type is asked for, then kept up to date as
  // components are registered and freed.
  template <class T>
  const std::vector<Component*>& ComponentsOfType() const {
    static const size_t index = detail::NewTypeListIndex();
    if (index < typeLists_.size() && typeLists_[index].is) return typeLists_[index].members;
    return MakeTypeList(index, [](Component* c) { return Cast<T>(c) != nullptr; });
  }
  const std::vector<Component*>& MakeTypeList(size_t index, bool (*is)(Component*)) const;
  void Activate(SceneObject* root);  // Awake/OnEnable through a subtree that became active
  void Deactivate(SceneObject* root, bool stopTasks);
  void MarkDestroyed(SceneObject* obj);
  /// Releases everything marked, at the end of the frame: hooks, then memory.
  void ReleaseDestroyed();
  /// OnDisable, then OnDestroy, for a batch of dying objects (each hook at most once).
  void RunReleaseHooks(const std::vector<SceneObject*>& batch);
  /// Frees every object marked `freeing_` (hooks have run), detaching them from survivors.
  void FreeMarked();
  void DropFromUpdateList(const Component* c);
  /// Puts a component that became live (or woke) back on the frame's walks it left, in its
  /// place by creation order.
  void Rejoin(Component* c);
  /// Takes out the gaps left in the update walks, once no loop walks them.
  void CompactUpdateLists();
  void TearDownScene();
  void TearDownAll();
  void SortServices();
  /// A service made while a stage runs joins the stages once that stage is over, so the list
  /// being walked never changes under it.
  void AddServiceToStages(WorldService* s);
  template <class Fn>
  void ForEachService(Fn fn);
  SceneObject* CloneTree(const SceneObject* src, SceneObject* parent, bool asTemplate,
                         ObjectRegistry::RemapTable& remap);
  void ReserveIds(const SceneObject* src, ObjectRegistry::RemapTable& remap);

  std::vector<std::unique_ptr<SceneObject>> objects_;  // every object, creation order
  std::vector<Component*> behaviours_;                 // every component, creation order
  struct TypeList {
    bool (*is)(Component*) = nullptr;  // null: not made yet
    std::vector<Component*> members;
  };
  mutable std::vector<TypeList> typeLists_;  // see ComponentsOfType
  // The frame's walks: the components that can have an Update (FixedUpdate) to run, by creation
  // order. A walk takes a component off when it finds it not live or asleep (it comes back, in
  // its place, through Rejoin when it is live and awake again) or when its class turns out to
  // have no Update of its own (for good). An entry taken off keeps its place (a null component)
  // until no walk runs; `cursor` is where a walk is (kNotWalking when none is), so that an entry
  // put back before it during the walk keeps the walk on the component it was at.
  struct Walked {
    Component* c;
    uint64_t order;  // Component::walkOrder_
  };
  struct Walk {
    std::vector<Walked> entries;
    size_t cursor;
  };
  static constexpr size_t kNotWalking = ~size_t{0};
  Walk updates_{{}, kNotWalking};
  Walk fixedUpdates_{{}, kNotWalking};
  uint64_t nextWalkOrder_ = 1;
  static void Take(Walk& walk, const Component* c);
  static void Put(Walk& walk, Component* c);
  // Objects marked for destruction whose release hooks have not run yet, parents first.
  std::vector<SceneObject*> dying_;
  std::vector<Component*> pendingComponentDestroy_;
  struct Delayed {
    Ref<SceneObject> obj;
    double when;
  };
  std::vector<Delayed> delayedDestroy_;
  std::map<std::string, SceneBuilder> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  std::unordered_map<std::type_index, std::unique_ptr<WorldService>> services_;
  std::vector<WorldService*> serviceOrder_;
  std::vector<WorldService*> pendingServices_;
  int serviceStageDepth_ = 0;
  double fixedAccumulator_ = 0;
  uint64_t fixedSteps_ = 0;
  bool inEndOfFrame_ = false;
  bool paused_ = false;
  bool quitRequested_ = false;
  bool behavioursDirty_ = false;
  int behaviourLoops_ = 0;  // > 0 while a loop walks behaviours_ by index: no compaction then
  bool releasing_ = false;
  bool badDeltaLogged_ = false;
};

// Free functions on the current World, as the game code calls them.
inline SceneObject* Instantiate(const SceneObject* source, Vec3 position, Quat rotation,
                                SceneObject* parent = nullptr) {
  return World::Current().Instantiate(source, position, rotation, parent);
}
inline void Destroy(SceneObject* obj) {
  World::Current().Destroy(obj);
}
inline void Destroy(SceneObject* obj, float delay) {
  World::Current().Destroy(obj, delay);
}
inline const Clock& Time() {
  return World::Current().clock;
}

}  // namespace gumdrop::engine
