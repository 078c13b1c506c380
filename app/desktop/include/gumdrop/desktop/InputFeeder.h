// Turns SDL events into the engine's per-frame input and application state.
//
//   mouse          left button is the primary pointer (button 0), right the secondary (1),
//                  middle 2; motion moves the pointer
//   touch          the first finger down is the primary pointer until it lifts; other fingers
//                  are ignored, and the mouse events SDL makes up from touches are skipped so a
//                  tap is not counted twice
//   keys           pressed and released with their engine codes; auto-repeat is ignored
//   focus          lost: every held button and key is released and the world is paused;
//                  regained: the world resumes (the purse and the life clock hear both)
//   close / quit   reported through quitRequested()
//
// Positions go through the letter-box, so a point on the picture's lower-left is (0, 0).
#pragma once

#include <SDL2/SDL_events.h>

#include "gumdrop/desktop/Letterbox.h"

namespace gumdrop::engine {
class World;
}

namespace gumdrop::desktop {

class InputFeeder {
 public:
  /// `windowWidth`/`windowHeight` are the window's size in window units (for touch points).
  void Handle(const SDL_Event& event, engine::World& world, const Letterbox& box, int windowWidth,
              int windowHeight);

  bool quitRequested() const { return quit_; }
  bool focused() const { return focused_; }

 private:
  void SetFocus(engine::World& world, bool focused);

  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
  bool focused_ = true;
  bool quit_ = false;
};

}  // namespace gumdrop::desktop
