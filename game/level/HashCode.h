// Identity numbers for level records. Every constructed or copied record gets a new one, so two
// copies of the same level can be told apart (a field cell's number links a goal fly-off to it).
#pragma once

#include <cstdint>

namespace gumdrop::level {

class HashCode {
 public:
  /// The next number; starts at 1 and counts up, so runs are reproducible.
  static int32_t Next();
};

}  // namespace gumdrop::level
