// Type checks of components and handles at the cost of a table look-up.
//
// `Cast<T>(p)` gives exactly what `dynamic_cast<T*>(p)` gives: the T inside the object, or null
// when the object is not a T (or holds more than one, so that the T is ambiguous). The language's
// own check compares class names along the hierarchy; here it is asked only the first time a
// thread meets a kind of object for a given T, and its answer — how far the T lies from the
// pointer, or "not a T" — is kept under the object's virtual table. The table names the
// object's dynamic type and where in it the pointer points (a constructor or destructor that
// is running has a table of its own), so an object with the same table always gets the same
// answer. Each thread keeps its own answers: Worlds run on several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace gumdrop::engine {

namespace detail {

// The virtual table pointer sits at the start of every polymorphic object in the common C++
// ABI (GCC and Clang on every platform the game ships on); elsewhere Cast is dynamic_cast.
#if defined(__GXX_ABI_VERSION)
inline constexpr bool kCastByVtable = true;
#else
inline constexpr bool kCastByVtable = false;
#endif

inline constexpr std::ptrdiff_t kNotThisType = PTRDIFF_MIN;

struct CastAnswer {
  const void* vtable = nullptr;  // null: an empty slot
  std::ptrdiff_t delta = 0;      // added to the pointer; kNotThisType: not a T
};

/// The answers for one target type and one pointer type: open addressing, at most half full.
struct CastTable {
  CastAnswer* slots = nullptr;
  uint32_t mask = 0;  // slot count - 1, 0 while there are no slots
  uint32_t used = 0;
};

template <class To, class From>
inline thread_local constinit CastTable t_castTable{};

inline uint32_t CastSlotOf(const void* vtable, uint32_t mask) {
  auto v = reinterpret_cast<std::uintptr_t>(vtable);
  return static_cast<uint32_t>((static_cast<uint64_t>(v) * 0x9E3779B97F4A7C15ull) >> 40) & mask;
}

/// Keeps an answer. Without memory, or once the thread's tables are gone (the thread is
/// ending), the answer is not kept and the next check asks dynamic_cast again.
void RememberCast(CastTable& table, const void* vtable, std::ptrdiff_t delta) noexcept;

}  // namespace detail

template <class To, class From>
To* Cast(From* p) {
  static_assert(std::is_polymorphic_v<From>, "Cast needs a pointer to a polymorphic class");
  if constexpr (std::is_base_of_v<To, From> || !detail::kCastByVtable) {
    return dynamic_cast<To*>(p);  // to a base: no check at run time
  } else {
    if (!p) return nullptr;
    const void* vtable;
    std::memcpy(&vtable, static_cast<const void*>(p), sizeof vtable);
    const char* at = reinterpret_cast<const char*>(p);
    detail::CastTable& table = detail::t_castTable<std::remove_cv_t<To>, std::remove_cv_t<From>>;
    if (table.mask != 0) {
      for (uint32_t i = detail::CastSlotOf(vtable, table.mask);; i = (i + 1) & table.mask) {
        const detail::CastAnswer& a = table.slots[i];
        if (a.vtable == vtable) {
          if (a.delta == detail::kNotThisType) return nullptr;
          return static_cast<To*>(static_cast<void*>(const_cast<char*>(at) + a.delta));
        }
        if (!a.vtable) break;
      }
    }
    To* found = dynamic_cast<To*>(p);
    detail::RememberCast(table, vtable,
                         found ? reinterpret_cast<const char*>(found) - at : detail::kNotThisType);
    return found;
  }
}

}  // namespace gumdrop::engine
