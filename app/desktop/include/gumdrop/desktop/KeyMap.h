// SDL key codes as the engine's KeyCode. Letters, digits and the control keys share their
// numbers (SDL uses the character codes too); arrows and function keys are translated; any
// other key has no engine code (KeyCode::None).
#pragma once

#include <SDL2/SDL_keycode.h>

#include "gumdrop/engine/KeyCode.h"

namespace gumdrop::desktop {

engine::KeyCode KeyFromSdl(SDL_Keycode key);

}  // namespace gumdrop::desktop
