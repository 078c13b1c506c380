// Short questions about the interface for game code, on the current World.
#pragma once

#include "gumdrop/engine/Math.h"

namespace gumdrop::engine {

class UI {
 public:
  /// Whether an interface element that takes the pointer is at this pixel (lower-left origin).
  static bool IsPointerOverUI(Vec2 pixel);
  /// The same at the pointer's latched position this frame.
  static bool IsPointerOverUI();
};

}  // namespace gumdrop::engine
