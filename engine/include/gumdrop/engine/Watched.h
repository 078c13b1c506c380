// A value whose every change its owner hears of: the owner keeps something worked out from it
// (a world position, a collider's bound) and must know when that is out of date.
//
// It reads as the value (`Vec3 p = t.localPosition;`, `t.localPosition->x`, `.get()`) and is
// written only whole (`t.localPosition = {...}`, `+=`, `-=`): there is no `t.localPosition.x = 1`
// that would change it behind the owner's back. Writing the same bits again tells nobody.
#pragma once

#include <cstring>
#include <type_traits>

namespace gumdrop::engine {

/// `Owner` has a `void ValueChanged()` that the value calls after every write that changed it.
template <class T, class Owner>
class Watched {
  static_assert(std::is_trivially_copyable_v<T>, "compared bit for bit");

 public:
  explicit Watched(Owner* owner, T value = T{}) : owner_(owner), value_(value) {}
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched& other) { return *this = other.value_; }

  Watched& operator=(const T& value) {
    if (std::memcmp(&value_, &value, sizeof(T)) != 0) {
      value_ = value;
      owner_->ValueChanged();
    }
    return *this;
  }
  template <class U>
  Watched& operator+=(const U& delta) {
    return *this = value_ + delta;
  }
  template <class U>
  Watched& operator-=(const U& delta) {
    return *this = value_ - delta;
  }

  operator const T&() const { return value_; }  // NOLINT: reads as the value it holds
  const T& get() const { return value_; }
  const T* operator->() const { return &value_; }

 private:
  Owner* owner_;
  T value_;
};

}  // namespace gumdrop::engine
