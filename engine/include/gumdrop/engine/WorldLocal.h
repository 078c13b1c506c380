// A value that each World has its own copy of: the way a game keeps its single instances
// (the level controller, the pool, the score, the events everyone listens to) without any
// process-wide state.
//
//   struct LevelManager {
//     static inline engine::WorldLocal<LevelManager*> THIS{nullptr};
//     static inline engine::WorldLocal<int> Score{0};
//   };
//   LevelManager::THIS = this;           // this World's controller
//   LevelManager::Score += 10;           // this World's score
//   LevelManager::THIS->field();         // reads as a plain pointer
//
// The handle itself holds only an index, given once when it is constructed (at start-up for a
// static member) and never changed, and the value it was declared with. The value lives in the
// World current on the calling thread (see WorldContext.h): made from the declared value on the
// first use in that World, destroyed with the World. A read is one thread-local load and one
// indexed load.
//
// WorldLocal<Ref<T>> reads as the handle it holds (get() gives the object, -> reaches it).
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/WorldContext.h"

namespace gumdrop::engine {

namespace detail {
/// The next free index, once per WorldLocal (thread-safe; never reused).
size_t NewLocalIndex();

template <class T>
class WorldLocalBase {
 public:
  WorldLocalBase(const WorldLocalBase&) = delete;
  WorldLocalBase& operator=(const WorldLocalBase&) = delete;

  /// This World's value.
  T& value() const {
    LocalSlots& s = CurrentLocals();
    if (void* p = s.Find(index_)) return *static_cast<T*>(p);
    return Make(s);
  }

 protected:
  WorldLocalBase() : index_(NewLocalIndex()) {}
  template <class U>
  explicit WorldLocalBase(std::in_place_t, U&& initial)
      : index_(NewLocalIndex()), initial_(std::make_unique<const T>(std::forward<U>(initial))) {}

 private:
  // Once per World: kept out of value(), so that the read every use makes stays a few loads.
  [[gnu::noinline, gnu::cold]] T& Make(LocalSlots& s) const {
    T* v;
    if constexpr (std::is_copy_constructible_v<T>) {
      v = initial_ ? new T(*initial_) : new T();
    } else {
      v = new T();
    }
    s.Put(index_, v, [](void* p) { delete static_cast<T*>(p); });
    return *v;
  }

  const size_t index_;
  const std::unique_ptr<const T> initial_;  // null: a default-constructed T
};

template <class T>
inline constexpr bool kChains = requires(T& t) {
  t.operator->();
};
}  // namespace detail

template <class T>
class WorldLocal : public detail::WorldLocalBase<T> {
  using Base = detail::WorldLocalBase<T>;

 public:
  WorldLocal() = default;
  template <class U>
  requires(std::is_constructible_v<T, U&&> &&
           !std::is_base_of_v<
               detail::WorldLocalBase<T>,
               std::remove_cvref_t<U>>) explicit WorldLocal(U&& initial)  // declared as
                                                                          // `WorldLocal<int>
                                                                          // Score{0}`
      : Base(std::in_place, std::forward<U>(initial)) {}

  T& get() const { return this->value(); }
  operator T&() const { return this->value(); }  // NOLINT: reads as the value

  /// A pointer (or a handle) is reached through, as it would be without the wrapper.
  decltype(auto) operator->() const {
    if constexpr (std::is_pointer_v<T> || detail::kChains<T>) {
      return this->value();
    } else {
      return &this->value();
    }
  }
  decltype(auto) operator*() const { return *this->value(); }
  explicit operator bool() const requires std::is_constructible_v<bool, const T&> {
    return static_cast<bool>(this->value());
  }

  // The handle never changes (so it may be const); these change this World's value.
  template <class U>
  requires std::is_assignable_v<T&, U&&>
  const WorldLocal& operator=(U&& v) const {
    this->value() = std::forward<U>(v);
    return *this;
  }
  template <class U>
  const WorldLocal& operator+=(const U& v) const {
    this->value() += v;
    return *this;
  }
  template <class U>
  const WorldLocal& operator-=(const U& v) const {
    this->value() -= v;
    return *this;
  }
  T& operator++() const { return ++this->value(); }
  T operator++(int) const { return this->value()++; }
  T& operator--() const { return --this->value(); }
  T operator--(int) const { return this->value()--; }

  template <class... A>
  decltype(auto) operator()(A&&... args) const {
    return this->value()(std::forward<A>(args)...);
  }
};

/// A handle per World, read as the handle: `ObjectPooler::Instance->Spawn(...)`,
/// `Item::usedItem.get()`, `if (Item::usedItem)`, `Item::usedItem = item`, `.Reset()`.
template <class T>
class WorldLocal<Ref<T>> : public detail::WorldLocalBase<Ref<T>> {
 public:
  WorldLocal() = default;

  Ref<T>& ref() const { return this->value(); }
  operator Ref<T>&() const { return this->value(); }  // NOLINT
  T* get() const { return this->value().get(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool IsDestroyed() const { return this->value().IsDestroyed(); }
  void Reset() const { this->value().Reset(); }

  const WorldLocal& operator=(T* p) const {
    this->value() = Ref<T>(p);
    return *this;
  }
  const WorldLocal& operator=(const Ref<T>& r) const {
    this->value() = r;
    return *this;
  }
  const WorldLocal& operator=(std::nullptr_t) const {
    this->value().Reset();
    return *this;
  }
  friend bool operator==(const WorldLocal& a, const T* p) { return a.get() == p; }
  friend bool operator==(const WorldLocal& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const WorldLocal& a, const Ref<T>& r) { return a.value() == r; }
};

}  // namespace gumdrop::engine
