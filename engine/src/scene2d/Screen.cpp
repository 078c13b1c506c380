/*
 * Keeps the screen size and the safe area inside it, both in pixels, and finds the Screen of a
 * World.
 */
#include "gumdrop/engine/Screen.h"

#include <algorithm>

#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

void Screen::SetSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  // A new size discards the old safe area, so call SetSafeArea after SetSize.
  safeArea_ = {0, 0, float(width_), float(height_)};
}

void Screen::SetSafeArea(Rect a) {
  float x0 = std::clamp(a.x, 0.0f, float(width_)), y0 = std::clamp(a.y, 0.0f, float(height_));
  // On a 100 wide screen, x -10 with width 50 becomes x 0 with width 40.
  float x1 = std::clamp(a.x + std::max(0.0f, a.width), x0, float(width_));
  float y1 = std::clamp(a.y + std::max(0.0f, a.height), y0, float(height_));
  safeArea_ = {x0, y0, x1 - x0, y1 - y0};
}

const Screen& Screen::Of(const World& w) {
  static const Screen kDefault;
  const Screen* s = w.FindService<Screen>();
  return s ? *s : kDefault;
}

Screen& Screen::Get() {
  return World::Current().Service<Screen>();
}

}  // namespace gumdrop::engine
