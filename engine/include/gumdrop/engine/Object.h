// Identity and weak handles for everything that lives in a scene.
//
// Every scene object and component is an `Object` with a slot in one registry. A handle,
// `Ref<T>`, holds a slot index and the slot's generation; destroying an object bumps the
// generation at once, so every handle to it reads null in the same frame even though the
// memory is only released at the end of the frame. A handle never dangles.
//
// Cloning a template copies components with their handles; while a clone is being made the
// registry holds a remap table, and a `Ref` copied then points into the clone instead of the
// template (see World::Instantiate).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <unordered_map>

namespace gumdrop::engine {

struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 is never a live generation: a default id is null

  constexpr bool operator==(const ObjectId&) const = default;
  constexpr uint64_t Packed() const { return (uint64_t(index) << 32) | generation; }
};

class Object {
 public:
  Object();
  /// A copy is a new object with a new identity; nothing of the source's identity is shared.
  Object(const Object&);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  ObjectId Id() const { return id_; }
  /// Unique over the whole run and never reused; also serves as the object's hash code.
  int32_t GetInstanceID() const { return instanceId_; }
  /// False from the moment the object is marked for destruction.
  bool IsAlive() const;

 private:
  friend class ObjectRegistry;
  ObjectId id_;
  int32_t instanceId_;
};

class ObjectRegistry {
 public:
  static Object* Get(ObjectId id);
  /// Makes every handle to the object read null; the object itself stays until freed.
  static void Invalidate(Object* obj);
  /// Slot count in use (for leak checks in tests).
  static size_t LiveCount();

  // --- cloning support (used by World::Instantiate) ---
  /// Reserves a fresh slot whose object is created later with BindNextObject.
  static ObjectId Reserve();
  /// The next Object constructed on this thread takes this reserved slot.
  static void BindNextObject(ObjectId reserved);
  /// While set, Refs copied map template ids to clone ids through this table.
  struct RemapTable {
    std::unordered_map<uint64_t, ObjectId> map;
  };
  static void SetRemap(const RemapTable* table);
  static ObjectId Remap(ObjectId id);
  static bool Remapping();

 private:
  friend class Object;
  static void Register(Object* obj);
  static void Release(Object* obj);
};

/// Weak handle to an Object or to a class derived from it (or an interface it implements).
template <class T>
class Ref {
 public:
  constexpr Ref() = default;
  constexpr Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* p) { Set(p); }  // NOLINT: a raw pointer converts to a handle
  Ref(const Ref& o) : id_(ObjectRegistry::Remapping() ? ObjectRegistry::Remap(o.id_) : o.id_) {}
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
      return dynamic_cast<T*>(o);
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
      const Object* o = dynamic_cast<const Object*>(p);
      id_ = o ? o->Id() : ObjectId{};
    }
  }
  ObjectId id_;
};

}  // namespace gumdrop::engine
