// Game time. Scaled time drives play; unscaled time runs on whatever the time scale is.
//
// The runner advances the clock once per frame with the unscaled frame delta it was given (the
// wall-clock delta on a device, a fixed 1/60 s headless), so runs are reproducible.
#pragma once

#include <cstdint>

namespace gumdrop::engine {

struct Clock {
  double time = 0;          // scaled game time since start, in seconds
  double unscaledTime = 0;  // sum of unscaled frame deltas
  double fixedTime = 0;     // time of the last physics step
  float deltaTime = 0;      // scaled delta of this frame
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;  // a long stall does not run a burst of physics steps
  uint64_t frameCount = 0;
  bool inFixedStep = false;

  /// Seconds since start in real time (the sum of unscaled deltas).
  double RealtimeSinceStartup() const { return unscaledTime; }
};

}  // namespace gumdrop::engine
