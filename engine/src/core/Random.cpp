/*
 * Draws random integers, floats and points from the xoshiro128** generator, with its state spread
 * from a 32-bit seed by SplitMix64. The other draws all rest on NextU32, so the same seed and the
 * same calls give the same values. The ones that reject values use up a varying number of draws.
 */
#include "gumdrop/engine/Random.h"

#include <cmath>

#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::engine {

namespace {
// k must lie between 1 and 31: a shift by 32 is undefined.
uint32_t Rotl(uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
}  // namespace

Random& Random::Shared() {
  // Each World draws from its own generator, so one game's draws never shift another's.
  static const WorldLocal<Random> shared;
  return shared.get();
}

void Random::Seed(uint32_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would yield zeros for ever.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::NextU32() {
  uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

// max itself is not drawn, and an empty or reversed range gives min.
int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first, since max - min can overflow an int.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection keeps every value equally likely.
  uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  // With a span of 10, 2^32 % 10 is 6, so limit is 4294967290 and the top six values are drawn
  // again.
  uint64_t v;
  do {
    v = NextU32();
  } while (v >= limit);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(v % span));
}

float Random::Value() {
  // 24 random bits over [0, 2^24 - 1] mapped onto [0, 1] with both ends reachable.
  return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) {
  return min + (max - min) * Value();
}

Vec2 Random::InsideUnitCircle() {
  // Points in the corners of the square are thrown away, which keeps the spread over the disc
  // even.
  for (;;) {
    Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.SqrLength() <= 1.0f) return p;
  }
}

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.SqrLength() <= 1.0f) return p;
  }
}

Vec3 Random::OnUnitSphere() {
  for (;;) {
    Vec3 p = InsideUnitSphere();
    float l = p.Length();
    // Very short vectors are drawn again, as dividing by a length near 0 would blow up rounding
    // errors.
    if (l > 1e-4f) return p / l;
  }
}

}  // namespace gumdrop::engine
