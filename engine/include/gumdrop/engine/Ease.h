// Easing curves: how a tween's progress (0 at its start, 1 at its end) maps to the share of the
// way travelled. Every curve gives exactly 0 at 0 and exactly 1 at 1, so a tween always lands on
// its end value; "Back" and "Elastic" overshoot in between, "Bounce" stays inside [0, 1].
#pragma once

#include <cstdint>
#include <string_view>

namespace gumdrop::engine {

enum class Ease : uint8_t {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  InElastic,
  OutElastic,
  InOutElastic,
};

/// The curve's value at progress `t`; `t` is clamped to [0, 1].
float EaseValue(Ease ease, float t);

/// "Linear", "InOutBack", ... as written in data files.
std::string_view EaseName(Ease ease);
/// The ease named `name` (the names of EaseName); false when there is no such curve.
bool EaseFromName(std::string_view name, Ease& out);

}  // namespace gumdrop::engine
