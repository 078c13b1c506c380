// A scene object: name, tag, layer, active flag, a transform in a parent chain, and components.
//
// Objects are owned by the World. Children are owned through their parent: destroying an object
// destroys its subtree. Positions are world units; a child's world transform is its parent's
// applied to its local position, rotation and scale.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gumdrop/engine/Cast.h"
#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/Watched.h"

namespace gumdrop::engine {

class World;
class SceneObject;

namespace detail {
/// How many times any object's sleep has changed (SceneObject::SetSleeping), in any World: a
/// query sorts out the colliders it leaves out again when this moves.
uint64_t SleepChanges();
}  // namespace detail

/// Told when a transform it watches, or one of that transform's parents, moves, turns, is scaled
/// or reparented (the physics keeps each collider's bound this way). After `Transform::Settle`
/// the next such change is always told; later ones may be told too, or not until the next Settle.
class TransformWatch {
 public:
  virtual void TransformChanged() = 0;

 protected:
  TransformWatch() = default;
  TransformWatch(const TransformWatch&) {}  // a copy watches nothing until it is added
  TransformWatch& operator=(const TransformWatch&) { return *this; }
  ~TransformWatch() = default;

 private:
  friend class Transform;
  TransformWatch* nextWatch_ = nullptr;
};

class Transform {
 public:
  explicit Transform(SceneObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject* gameObject() const { return owner_; }
  Transform* parent() const { return parent_; }
  /// Reparents; with `keepWorld` the world position, rotation and scale stay as they were.
  void SetParent(Transform* parent, bool keepWorld = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  /// Walks children by name: "a/b/c". Empty path finds this transform.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* other) const;

  // Written whole only (see Watched): the world values below are kept until one of these, or a
  // parent's, changes.
  Watched<Vec3, Transform> localPosition{this};
  Watched<Quat, Transform> localRotation{this};
  Watched<Vec3, Transform> localScale{this, Vec3{1, 1, 1}};

  Vec3 position() const;
  void SetPosition(Vec3 world);
  Quat rotation() const;
  void SetRotation(Quat world);
  /// Product of the scales up the chain (rotations ignored, as a 2D game needs).
  Vec3 lossyScale() const;
  Vec3 localEulerAngles() const { return localRotation->EulerAngles(); }
  void SetLocalEulerAngles(Vec3 e) { localRotation = Quat::Euler(e); }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  void Translate(Vec3 delta) { SetPosition(position() + delta); }

  /// Watching: `w` is told of the next change after each Settle (see TransformWatch).
  void AddWatch(TransformWatch* w);
  void RemoveWatch(TransformWatch* w);
  /// Marks the world values read: the watchers are told of the next change again.
  void Settle() const { Refresh(); }

 private:
  friend class SceneObject;
  friend class World;
  friend class Physics2D;
  template <class T, class Owner>
  friend class Watched;
  void ValueChanged() {
    if (!stale_) MarkStale();
  }
  /// This transform and its subtree lose their kept world values; watchers are told.
  void MarkStale() const;
  /// Makes this transform and its parents fresh again (their kept values empty, to be worked out
  /// when asked for).
  void Refresh() const {
    if (stale_) {
      if (parent_) parent_->Refresh();
      stale_ = false;
      kept_ = 0;
    }
  }

  SceneObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  TransformWatch* watches_ = nullptr;
  // World values kept until a change: a fresh transform's parents are all fresh, so a change
  // marks the fresh part of its subtree stale and stops where it is stale already. Each kept
  // value is worked out exactly as without keeping it (the same operations in the same order).
  enum Kept : uint8_t { kPosition = 1, kRotation = 2, kLossyScale = 4 };
  mutable bool stale_ = true;
  mutable uint8_t kept_ = 0;
  mutable Vec3 position_;
  mutable Quat rotation_;
  mutable Vec3 lossyScale_;
  // A physics query works out each parent's world matrix (rows of 3 × 4) and lossy scale once,
  // for every collider below it: `queryMemo_` names the query they are for.
  mutable uint64_t queryMemo_ = 0;
  mutable float queryMatrix_[12] = {};
  mutable Vec3 queryScale_;
};

class SceneObject : public Object {
 public:
  SceneObject(World* world, std::string name);
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;  // index into the named layers (Layers::NameToLayer)

  World* world() const { return world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  /// Active itself and every parent active, and not part of a template. Kept up to date by
  /// whatever changes those (SetActive, SetParent, creation, cloning), so a read is one load.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  /// Puts this object and its subtree to sleep, or wakes them: while asleep their components get
  /// no Update or FixedUpdate, their animators stand still and their colliders are found by no
  /// query, with no hook called either way; tasks go on. For parts of a scene that wait with
  /// nothing to do (a field not in play). Becoming inactive wakes an object, so that a pooled
  /// object comes back awake.
  void SetSleeping(bool sleeping);
  bool sleeping() const { return sleeping_; }
  /// A template is a dormant object tree used only to make clones; it never runs.
  bool isTemplate() const { return isTemplate_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    // The component is made for this object's World: its constructor reads that World's values.
    detail::Entered here(world_);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  /// Attaches a component made elsewhere (the template factory).
  Component* Attach(std::unique_ptr<Component> c);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = Cast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = Cast<T>(c.get())) out.push_back(t);
    return out;
  }
  /// This object's and its descendants' components of type T, depth first.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = true) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = true) const {
    auto all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Calls the handler `method` on every component; false (and a warning) when none has it.
  bool SendMessage(std::string_view method, const std::string& arg = {});

  /// Shorthand for transform().Find(path)'s object.
  SceneObject* Find(std::string_view path) const;

  /// Kept when the scene changes (only meaningful for root objects).
  bool dontDestroyOnLoad = false;
  bool destroyed() const { return destroyed_; }

 private:
  friend class World;
  friend class Component;
  friend class Transform;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = Cast<T>(c.get())) out.push_back(t);
    for (Transform* ch : transform_.children_)
      ch->gameObject()->CollectInChildren<T>(out, includeInactive);
  }
  void PropagateActive(bool wasActive);
  /// Recomputes the cached activeInHierarchy of this object and its subtree from the parents'.
  void RefreshActiveInHierarchy();

  World* world_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // see activeInHierarchy()
  bool isTemplate_ = false;
  bool destroyed_ = false;
  bool sleeping_ = false;  // see SetSleeping
  bool hooksRun_ = false;  // its release hooks ran (destroyed objects only)
  bool freeing_ = false;   // chosen to be freed by the release under way
};

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace gumdrop::engine
