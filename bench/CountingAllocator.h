// Counts heap allocations for a benchmark program: include it in the program's one source file
// (it replaces the global operator new and delete) and read AllocationCount() around the part
// being measured.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace gumdrop::bench {
inline std::atomic<long> g_allocations{0};
inline long AllocationCount() {
  return g_allocations.load(std::memory_order_relaxed);
}
}  // namespace gumdrop::bench

// The counting operator new below pairs with free(); GCC cannot see that through inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t n) {
  gumdrop::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
