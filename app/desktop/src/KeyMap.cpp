/*
 * Translates SDL key codes to the engine's, first by named key, then by range, with None for the
 * rest.
 */
#include "gumdrop/desktop/KeyMap.h"

namespace gumdrop::desktop {

using engine::KeyCode;

KeyCode KeyFromSdl(SDL_Keycode key) {
  switch (key) {
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;  // a phone's back button is the game's Escape
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    default:
      break;
  }
  // The plain cast relies on KeyCode giving digits and letters the same values as SDL, which uses
  // their ASCII codes.
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(key);
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(key);
  // Function keys are moved by offset: SDLK_F3 becomes F1 + 2.
  if (key >= SDLK_F1 && key <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::F1) + (key - SDLK_F1));
  return KeyCode::None;
}

}  // namespace gumdrop::desktop
