/*
 * Builds older-form sub-goals and changes their amount, keeping `preCount` equal to `count` in
 * both places.
 */
#include "level/SubTargetContainer.h"

#include <algorithm>

namespace gumdrop::targets {

SubTargetContainer::SubTargetContainer(std::string targetTemplate_, int32_t count_,
                                       std::string extraObject_)
    : targetTemplate(std::move(targetTemplate_)),
      count(count_),
      preCount(count_),
      extraObject(std::move(extraObject_)) {}

void SubTargetContainer::changeCount(int32_t i) {
  // Widened so that a large step can't overflow.
  int64_t next = static_cast<int64_t>(count) + i;
  // With count 3 and i = -5, next is -2 and count becomes 0; the upper bound keeps the narrowing
  // cast in range.
  count = static_cast<int32_t>(std::clamp<int64_t>(next, 0, INT32_MAX));
  preCount = count;
}

}  // namespace gumdrop::targets
