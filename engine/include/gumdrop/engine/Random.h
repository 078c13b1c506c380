// The shared random generator: seedable, the same sequence on every platform.
//
// Integer ranges exclude the maximum, float ranges include both ends (as the game's rules are
// written). The generator is xoshiro128** with our own mapping to ranges, so a seed replays
// exactly everywhere.
#pragma once

#include <cstdint>

#include "gumdrop/engine/Math.h"

namespace gumdrop::engine {

class Random {
 public:
  explicit Random(uint32_t seed = 0x6d2b79f5u) { Seed(seed); }

  /// The generator every game rule draws from.
  static Random& Shared();

  void Seed(uint32_t seed);
  uint32_t NextU32();
  /// [min, max); min when max <= min.
  int Range(int min, int max);
  /// [min, max], both ends included.
  float Range(float min, float max);
  /// [0, 1], both ends included.
  float Value();
  /// A point inside the unit circle (uniform over its area).
  Vec2 InsideUnitCircle();
  /// A point inside the unit ball (uniform over its volume).
  Vec3 InsideUnitSphere();
  Vec3 OnUnitSphere();

 private:
  uint32_t s_[4];
};

}  // namespace gumdrop::engine
