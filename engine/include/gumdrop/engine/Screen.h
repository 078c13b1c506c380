// The size of the screen the game draws on, in pixels, and the part of it that is safe to put
// controls in (clear of notches and rounded corners).
//
// Screen coordinates everywhere in the engine have their origin at the LOWER-LEFT corner of the
// screen with y going up; a front-end whose window reports y downwards flips it
// (y = height - 1 - windowY) before feeding positions in. The front-end or a test sets the size;
// until then a World's screen is a 720 x 1280 portrait phone.
#pragma once

#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Service.h"

namespace gumdrop::engine {

class World;

class Screen : public WorldService {
 public:
  static constexpr int kDefaultWidth = 720;
  static constexpr int kDefaultHeight = 1280;

  int width() const { return width_; }
  int height() const { return height_; }
  /// Pixels, lower-left origin; the whole screen unless the front-end says otherwise.
  Rect safeArea() const { return safeArea_; }

  /// Sizes below 1 pixel are taken as 1. The safe area is reset to the whole screen.
  void SetSize(int width, int height);
  /// Clipped to the screen.
  void SetSafeArea(Rect area);

  /// The screen of `w`, or the default screen when no one has set one (does not create it).
  static const Screen& Of(const World& w);
  /// The screen of the current World (created on first use).
  static Screen& Get();

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  Rect safeArea_{0, 0, float(kDefaultWidth), float(kDefaultHeight)};
};

}  // namespace gumdrop::engine
