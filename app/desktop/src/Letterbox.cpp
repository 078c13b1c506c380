#include "gumdrop/desktop/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace gumdrop::desktop {

Letterbox Letterbox::Fit(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight,
                         int aspectWidth, int aspectHeight) {
  drawableWidth = std::max(drawableWidth, 1);
  drawableHeight = std::max(drawableHeight, 1);
  windowWidth = std::max(windowWidth, 1);
  windowHeight = std::max(windowHeight, 1);
  aspectWidth = std::max(aspectWidth, 1);
  aspectHeight = std::max(aspectHeight, 1);

  Letterbox box;
  // Integer arithmetic so that an exact fit (720 x 1280 in 720 x 1280) has no stray bar.
  long long wide = static_cast<long long>(drawableWidth) * aspectHeight;
  long long tall = static_cast<long long>(drawableHeight) * aspectWidth;
  if (wide > tall) {  // window wider than the game: bars left and right
    box.height = drawableHeight;
    box.width = std::max(1, static_cast<int>(tall / aspectHeight));
  } else {  // taller (or exact): bars above and below
    box.width = drawableWidth;
    box.height = std::max(1, static_cast<int>(wide / aspectWidth));
  }
  box.x = (drawableWidth - box.width) / 2;
  box.y = (drawableHeight - box.height) / 2;
  box.pixelsPerWindowUnitX = float(drawableWidth) / float(windowWidth);
  box.pixelsPerWindowUnitY = float(drawableHeight) / float(windowHeight);
  return box;
}

engine::Vec2 Letterbox::WindowToScreen(float windowX, float windowY) const {
  float px = windowX * pixelsPerWindowUnitX - float(x);
  float py = windowY * pixelsPerWindowUnitY - float(y);
  // Pixel centres: window pixel row 0 is the picture's top row, height - 1 from the bottom.
  return {px, float(height) - 1.0f - py};
}

engine::Vec2 Letterbox::NormalizedToScreen(float fx, float fy, int windowWidth,
                                           int windowHeight) const {
  return WindowToScreen(fx * float(std::max(windowWidth, 1)),
                        fy * float(std::max(windowHeight, 1)));
}

bool Letterbox::Contains(engine::Vec2 p) const {
  return p.x >= 0 && p.y >= 0 && p.x < float(width) && p.y < float(height);
}

}  // namespace gumdrop::desktop
