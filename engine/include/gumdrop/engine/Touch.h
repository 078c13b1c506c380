// One finger on the screen as the game reads it during a frame (see Input::GetTouch).
#pragma once

#include "gumdrop/engine/Math.h"

namespace gumdrop::engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // pixels, lower-left origin
  Vec2 deltaPosition;  // movement since the previous frame, pixels
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace gumdrop::engine
