/*
 * Turns SDL events into the engine's input state. Mouse and touch both end up as one pointer,
 * placed through the caller's letterbox, and keys pass through KeyFromSdl. Losing or gaining focus
 * goes through SetFocus, which also pauses or resumes the world. A quit is only noted in a flag
 * for the caller to read.
 */
#include "gumdrop/desktop/InputFeeder.h"

#include "gumdrop/desktop/KeyMap.h"
#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::desktop {

namespace {
// Gives the engine's button numbers, which differ from SDL's: right is 1 and middle is 2. Other
// buttons give -1 and are dropped by Handle.
int ButtonOf(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}
}  // namespace

void InputFeeder::SetFocus(engine::World& world, bool focused) {
  // Window and app events can both report the same change, so a repeat does nothing.
  if (focused == focused_) return;
  focused_ = focused;
  engine::Input& input = world.Service<engine::Input>();
  if (!focused) {
    // Nothing stays held while another window has the keyboard and the mouse.
    input.ReleaseAll();
    // Forgetting the finger means its later motion and lift are ignored, and the next touch can
    // become the pointer.
    fingerDown_ = false;
  }
  world.SetApplicationPaused(!focused);
}

void InputFeeder::Handle(const SDL_Event& e, engine::World& world, const Letterbox& box,
                         int windowWidth, int windowHeight) {
  engine::Input& input = world.Service<engine::Input>();
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) SetFocus(world, false);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SetFocus(world, true);
      break;
    // A phone sends these when the app goes to the background and comes back.
    case SDL_APP_WILLENTERBACKGROUND:
      SetFocus(world, false);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetFocus(world, true);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // made up from a touch, fed below
      input.SetPointerPosition(box.WindowToScreen(float(e.motion.x), float(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int b = ButtonOf(e.button.button);
      if (b < 0) break;
      // The position goes in before the button, so a press counts where it happened even if no
      // motion event came first.
      input.SetPointerPosition(box.WindowToScreen(float(e.button.x), float(e.button.y)));
      if (e.type == SDL_MOUSEBUTTONDOWN)
        input.PointerDown(b);
      else
        input.PointerUp(b);
      break;
    }
    case SDL_FINGERDOWN:
      if (fingerDown_) break;  // one finger is the pointer; the game is played with one
      fingerDown_ = true;
      finger_ = e.tfinger.fingerId;
      input.SetPointerPosition(
          box.NormalizedToScreen(e.tfinger.x, e.tfinger.y, windowWidth, windowHeight));
      input.PointerDown(0);
      break;
    case SDL_FINGERMOTION:
      if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
      input.SetPointerPosition(
          box.NormalizedToScreen(e.tfinger.x, e.tfinger.y, windowWidth, windowHeight));
      break;
    case SDL_FINGERUP:
      // Only the finger that began the press can end it; lifting a second one changes nothing.
      if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
      fingerDown_ = false;
      input.SetPointerPosition(
          box.NormalizedToScreen(e.tfinger.x, e.tfinger.y, windowWidth, windowHeight));
      input.PointerUp(0);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is dropped, so a held key gives a single KeyDown.
      if (e.key.repeat) break;
      engine::KeyCode k = KeyFromSdl(e.key.keysym.sym);
      if (k == engine::KeyCode::None) break;
      if (e.type == SDL_KEYDOWN)
        input.KeyDown(k);
      else
        input.KeyUp(k);
      break;
    }
    default:
      break;
  }
}

}  // namespace gumdrop::desktop
