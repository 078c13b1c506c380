/*
 * Checks KeyFromSdl against a table that pairs SDL key codes with the engine codes expected for
 * them. More than one key may give the same code, and keys that have no engine counterpart come
 * back as KeyCode::None.
 */
#include "gumdrop/desktop/KeyMap.h"

#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

namespace gumdrop::desktop {
namespace {

using engine::KeyCode;

TEST(KeyMapTest, SdlKeysBecomeTheEngineCodesTheHotKeysUse) {
  // Escape and Return each appear twice, since the back key and keypad Enter fold onto them. The
  // last three rows expect None, so keypad 1 does not count as the digit 1.
  const std::pair<SDL_Keycode, KeyCode> cases[] = {
      {SDLK_w, KeyCode::W},
      {SDLK_a, KeyCode::A},
      {SDLK_z, KeyCode::Z},
      {SDLK_0, KeyCode::Alpha0},
      {SDLK_9, KeyCode::Alpha9},
      {SDLK_ESCAPE, KeyCode::Escape},
      {SDLK_AC_BACK, KeyCode::Escape},
      {SDLK_RETURN, KeyCode::Return},
      {SDLK_KP_ENTER, KeyCode::Return},
      {SDLK_SPACE, KeyCode::Space},
      {SDLK_BACKSPACE, KeyCode::Backspace},
      {SDLK_TAB, KeyCode::Tab},
      {SDLK_DELETE, KeyCode::Delete},
      {SDLK_UP, KeyCode::UpArrow},
      {SDLK_DOWN, KeyCode::DownArrow},
      {SDLK_LEFT, KeyCode::LeftArrow},
      {SDLK_RIGHT, KeyCode::RightArrow},
      {SDLK_F1, KeyCode::F1},
      {SDLK_F12, KeyCode::F12},
      {SDLK_CAPSLOCK, KeyCode::None},
      {SDLK_LSHIFT, KeyCode::None},
      {SDLK_KP_1, KeyCode::None},
  };
  for (auto [sdl, want] : cases) {
    SCOPED_TRACE(SDL_GetKeyName(sdl));
    EXPECT_EQ(KeyFromSdl(sdl), want);
    // None means "not mapped" and is not looked up as a known code.
    if (want != KeyCode::None) {
      EXPECT_TRUE(engine::IsKnownKeyCode(static_cast<int32_t>(want)));
    }
  }
  // The settings store "Win" as 119 and "Back" as 27: the W key and Escape.
  EXPECT_EQ(static_cast<int>(KeyFromSdl(SDLK_w)), 119);
  EXPECT_EQ(static_cast<int>(KeyFromSdl(SDLK_ESCAPE)), 27);
}

}  // namespace
}  // namespace gumdrop::desktop
