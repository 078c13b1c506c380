// One integer shared by every item made from the same template: how many items of that kind may
// be on the field at once (extra-time markers, ingredients of a goal). Items hold it through a
// shared pointer so that a change made through one item is seen by all.
#pragma once

#include <cstdint>

namespace gumdrop::level {

struct SpawnAmountObj {
  int32_t SpawnAmount = 0;
};

}  // namespace gumdrop::level
