// The desktop front-end's main loop: one window, the World, and each frame
//   events -> input -> World::Step -> draw -> present
// at the display's rate (vsync, or a sleep to the refresh rate when the renderer has none), with
// the real time since the last frame as the step's delta. With --frames each frame is a fixed
// 1/60 s and nothing waits, so a run is reproducible and fast (tests, CI, screenshots).
#pragma once

#include "gumdrop/desktop/AppOptions.h"

namespace gumdrop::desktop {

class DesktopApp {
 public:
  /// Runs the app; the process exit code (0 on a normal end).
  static int Run(const AppOptions& options);
};

}  // namespace gumdrop::desktop
