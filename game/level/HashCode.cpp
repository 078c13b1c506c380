#include "level/HashCode.h"

#include <atomic>

namespace gumdrop::level {

int32_t HashCode::Next() {
  static std::atomic<int32_t> next{0};
  int32_t v = next.fetch_add(1, std::memory_order_relaxed) + 1;
  // Wrapping past the top starts again at 1 rather than going negative.
  if (v <= 0) {
    next.store(1, std::memory_order_relaxed);
    v = 1;
  }
  return v;
}

}  // namespace gumdrop::level
