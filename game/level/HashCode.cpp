#include "level/HashCode.h"

#include <limits>

#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::level {

int32_t HashCode::Next() {
  // Each World numbers its own.
  static const engine::WorldLocal<int32_t> next{0};
  int32_t& n = next.get();
  // Wrapping past the top starts again at 1 rather than going negative.
  n = n == std::numeric_limits<int32_t>::max() ? 1 : n + 1;
  return n;
}

}  // namespace gumdrop::level
