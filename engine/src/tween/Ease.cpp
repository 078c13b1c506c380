/*
 * Maps a tween's progress from 0 to 1 onto an eased progress, and converts curves to and from
 * their names. The result starts at 0 and ends at 1, but the Back and Elastic curves leave that
 * range on the way, so callers must not assume it is bounded.
 */
#include "gumdrop/engine/Ease.h"

#include <array>
#include <cmath>

#include "gumdrop/engine/Math.h"

namespace gumdrop::engine {

namespace {

constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas joined end to end. Since n equals d squared, each piece reaches 1 at its joins:
// at t = 1/d the first gives 1, and the second gives 0.25 + 0.75.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The order must match the Ease enum, because the enum value is used as the index in both
// directions.
constexpr std::array<std::string_view, 19> kNames = {
    "Linear",    "InQuad",      "OutQuad",   "InOutQuad",  "InCubic",     "OutCubic",  "InOutCubic",
    "InSine",    "OutSine",     "InOutSine", "InBack",     "OutBack",     "InOutBack", "InBounce",
    "OutBounce", "InOutBounce", "InElastic", "OutElastic", "InOutElastic"};

}  // namespace

float EaseValue(Ease ease, float t) {
  // The ends are exact whatever the formula's rounding, so a tween lands on its end value.
  if (!(t > 0.0f)) return 0.0f;
  // Some formulas miss their ends slightly: InElastic would give about -0.0005 at t = 0. The
  // negated test above also sends NaN to 0.
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InBack:
      // Dips below zero first: at t = 0.5 it gives about -0.088.
      return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1.0f;
      return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      if (t < 0.5f) {
        float u = 2.0f * t;
        return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f;
      }
      float u = 2.0f * t - 2.0f;
      // Both halves give 0.5 at the middle, so the curve has no jump there.
      return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) / 2.0f;
    }
    case Ease::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // Each half is a bounce squeezed to half time and half height, the first one reversed.
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                      : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    case Ease::InElastic: {
      constexpr float c = 2.0f * kPi / 3.0f;
      return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c);
    }
    case Ease::OutElastic: {
      constexpr float c = 2.0f * kPi / 3.0f;
      return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * c) + 1.0f;
    }
    case Ease::InOutElastic: {
      constexpr float c = 2.0f * kPi / 4.5f;
      if (t < 0.5f)
        return -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c)) / 2.0f;
      return std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c) / 2.0f + 1.0f;
    }
  }
  // Reached only by a value outside the enum, which is treated as Linear.
  return t;
}

std::string_view EaseName(Ease ease) {
  auto i = static_cast<size_t>(ease);
  return i < kNames.size() ? kNames[i] : std::string_view("Linear");
}

// The match is exact, including case; out is left untouched when the name is unknown.
bool EaseFromName(std::string_view name, Ease& out) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) {
      out = static_cast<Ease>(i);
      return true;
    }
  return false;
}

}  // namespace gumdrop::engine
