// The amount a goal of a level asks for.
#pragma once

#include <cstdint>

namespace gumdrop::targets {

struct Count {
  int32_t count = 0;

  bool operator==(const Count&) const = default;
};

}  // namespace gumdrop::targets
