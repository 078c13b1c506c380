// Where the game's picture sits in the window: the largest rectangle of the game's aspect
// (portrait 720 x 1280) centred in the window's drawable area, with bars on the other sides.
//
// Two coordinate systems meet here. SDL gives window points with the origin at the upper-left
// and y down, in window units (which differ from drawable pixels on high-density screens); the
// engine's screen has its origin at the lower-left of the game's picture with y up, in pixels.
#pragma once

#include "gumdrop/engine/Math.h"

namespace gumdrop::desktop {

struct Letterbox {
  // The game's picture in drawable pixels, upper-left origin (as SDL draws).
  int x = 0, y = 0, width = 1, height = 1;
  // Drawable pixels per window unit (1 unless the screen is high-density).
  float pixelsPerWindowUnitX = 1, pixelsPerWindowUnitY = 1;

  /// Fits `aspectWidth : aspectHeight` into a drawable area of `drawableWidth x drawableHeight`
  /// pixels belonging to a window of `windowWidth x windowHeight` units. Sizes below 1 count as 1.
  static Letterbox Fit(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight,
                       int aspectWidth, int aspectHeight);

  /// A window point (upper-left origin, window units) as an engine screen point (lower-left
  /// origin of the picture, pixels). Points on the bars fall outside 0..width / 0..height.
  engine::Vec2 WindowToScreen(float windowX, float windowY) const;
  /// A point given as fractions of the window (0..1 each way, upper-left origin, as touch events
  /// give them) as an engine screen point.
  engine::Vec2 NormalizedToScreen(float fx, float fy, int windowWidth, int windowHeight) const;
  /// Whether an engine screen point lies on the picture (not on a bar).
  bool Contains(engine::Vec2 screen) const;
};

}  // namespace gumdrop::desktop
