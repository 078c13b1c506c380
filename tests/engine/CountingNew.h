// Counts every operator new of a test program while `g_counting` is on: include it in ONE source
// file of the program (it replaces the global operator new and delete). Every form is replaced,
// so that nothing mixes this program's allocator with the sanitizer's.
#pragma once

#include <cstdlib>
#include <new>

inline bool g_counting = false;
inline long g_allocations = 0;

namespace gumdrop_counting_new {
inline void* Allocate(std::size_t size) noexcept {
  if (g_counting) ++g_allocations;
  return std::malloc(size ? size : 1);
}
}  // namespace gumdrop_counting_new

void* operator new(std::size_t size) {
  if (void* p = gumdrop_counting_new::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = gumdrop_counting_new::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return gumdrop_counting_new::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return gumdrop_counting_new::Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
