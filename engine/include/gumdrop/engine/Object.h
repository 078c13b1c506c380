// Identity and weak handles for everything that lives in a scene.
//
// Every scene object and component is an `Object` with a slot in its World's registry. A handle,
// `Ref<T>`, holds a slot index, the slot's generation and the registry's number; destroying an
// object bumps the generation at once, so every handle to it reads null in the same frame even
// though the memory is only released at the end of the frame. A handle never dangles.
//
// A handle is read through the registry of the World current on the thread (see
// WorldContext.h); read while another World is current it reads null, never another World's
// object.
//
// Cloning a template copies components with their handles; while a clone is being made the
// registry holds a remap table, and a `Ref` copied then points into the clone instead of the
// template (see World::Instantiate).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "gumdrop/engine/Cast.h"
#include "gumdrop/engine/WorldContext.h"

namespace gumdrop::engine {

struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 is never a live generation: a default id is null
  uint32_t registry = 0;    // the number of the registry that gave it

  constexpr bool operator==(const ObjectId&) const = default;
  /// Slot and generation: unique among the ids of one registry.
  constexpr uint64_t Packed() const { return (uint64_t(index) << 32) | generation; }
};

class ObjectRegistry;

class Object {
 public:
  /// Takes a slot in the registry of the World current on this thread.
  Object();
  /// A copy is a new object with a new identity; nothing of the source's identity is shared.
  Object(const Object&);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  ObjectId Id() const { return id_; }
  /// Unique in its World over the whole run and never reused there; also serves as the object's
  /// hash code.
  int32_t GetInstanceID() const { return instanceId_; }
  /// False from the moment the object is marked for destruction.
  bool IsAlive() const;
  /// The registry this object has its slot in.
  ObjectRegistry& registry() const { return *registry_; }

 protected:
  /// Takes a slot in a given registry (a scene object in its own World's).
  explicit Object(ObjectRegistry& registry);

 private:
  friend class ObjectRegistry;
  ObjectRegistry* registry_;
  ObjectId id_;
  int32_t instanceId_;
};

/// The slots of one World's objects (each World has one; so does each thread, for objects made
/// while no World is current on it). Used by the thread working for that World only.
class ObjectRegistry {
 public:
  ObjectRegistry();
  ~ObjectRegistry();
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;

  /// The registry of the World current on this thread.
  static ObjectRegistry& Current() {
    ObjectRegistry* r = detail::t_context.registry;
    return r ? *r : detail::DetachedRegistry();
  }
  /// The live object of an id in the current World's registry, else null. Read through a
  /// reference, so that a handle's fields are compared where they lie (every handle read comes
  /// here).
  static Object* Get(const ObjectId& id) {
    if (const ObjectRegistry* r = detail::t_context.registry) [[likely]]
      return r->Find(id);
    return FindDetached(id);
  }
  /// Makes every handle to the object read null; the object itself stays until freed.
  static void Invalidate(Object* obj);

  /// (A null id never matches: its registry number is 0, and a slot's generation is never 0.)
  Object* Find(const ObjectId& id) const {
    const uint32_t generation = id.generation;
    const uint32_t index = id.index;
    if (id.registry != serial_ || index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return s.generation == generation ? s.object : nullptr;
  }
  /// Slot count in use (for leak checks in tests).
  size_t LiveCount() const { return live_; }
  uint32_t serial() const { return serial_; }
  /// Counts the handles made to read null (an object destroyed or freed). While it stays the
  /// same, a handle that read an object still reads it.
  uint64_t HandleChanges() const { return handleChanges_; }

  // --- cloning support (used by World::Instantiate) ---
  /// Reserves a fresh slot whose object is created later with BindNextObject.
  ObjectId Reserve();
  /// The next Object constructed in this registry takes this reserved slot.
  void BindNextObject(ObjectId reserved) { pendingBind_ = reserved; }
  /// While set, Refs copied map template ids to clone ids through this table.
  struct RemapTable {
    std::unordered_map<uint64_t, ObjectId> map;
  };
  void SetRemap(const RemapTable* table) { remap_ = table; }
  ObjectId Remap(ObjectId id) const;
  bool Remapping() const { return remap_ != nullptr; }

  /// Moves an object made in another registry (a component made while another World was
  /// current) into this one; handles to its old slot read null.
  void Adopt(Object* obj);

 private:
  friend class Object;
  /// Get while no World is current on the thread (kept out of Get, which every handle read
  /// reaches).
  static Object* FindDetached(const ObjectId& id);
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    bool reserved = false;
  };
  void Register(Object* obj);
  void Release(Object* obj);
  uint32_t TakeSlot();

  std::vector<Slot> slots_{Slot{}};  // slot 0 is never used: index 0 with generation 0 is null
  std::vector<uint32_t> freeList_;
  size_t live_ = 0;
  uint64_t handleChanges_ = 0;
  int32_t nextInstanceId_ = 1;
  ObjectId pendingBind_{};
  const RemapTable* remap_ = nullptr;
  uint32_t serial_;
};

/// Weak handle to an Object or to a class derived from it (or an interface it implements).
template <class T>
class Ref {
 public:
  constexpr Ref() = default;
  constexpr Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* p) { Set(p); }             // NOLINT: a raw pointer converts to a handle
  Ref(const Ref& o) : id_(o.id_) {
    const ObjectRegistry& r = ObjectRegistry::Current();
    if (r.Remapping()) id_ = r.Remap(id_);
  }
  Ref& operator=(const Ref& o) {
    id_ = o.id_;
    return *this;
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) {  // NOLINT: derived to base
    Set(o.get());
  }

  T* get() const {
    Object* o = ObjectRegistry::Get(id_);
    if (!o) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<T*>(o);
    } else {
      return Cast<T>(o);
    }
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  /// True when the handle was set once but its object is gone (a "destroyed reference").
  bool IsDestroyed() const { return id_.generation != 0 && get() == nullptr; }
  ObjectId Id() const { return id_; }
  void Reset() { id_ = {}; }

 private:
  void Set(T* p) {
    if (!p) {
      id_ = {};
      return;
    }
    if constexpr (std::is_base_of_v<Object, T>) {
      id_ = static_cast<const Object*>(p)->Id();
    } else {
      const Object* o = Cast<const Object>(p);
      id_ = o ? o->Id() : ObjectId{};
    }
  }
  ObjectId id_;
};

}  // namespace gumdrop::engine
