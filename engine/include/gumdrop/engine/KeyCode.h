// Keyboard keys. Letters are their lower-case character codes ('a' = 97 ... 'w' = 119 ...
// 'z' = 122), digits their character codes ('0' = 48), and Backspace, Tab, Return, Escape and
// Space their control codes (8, 9, 13, 27, 32): that is how the game's settings store its debug
// hot keys ("Win": 119 is the W key, "Back": 27 is Escape), and it is also how SDL numbers those
// keys, so a front-end passes them through. Arrows and function keys have numbers of their own
// above 255.
#pragma once

#include <cstdint>

namespace gumdrop::engine {

enum class KeyCode : int32_t {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = '0',
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A = 'a',
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Delete = 127,
  UpArrow = 256,
  DownArrow,
  RightArrow,
  LeftArrow,
  F1 = 270,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

/// Keys are tracked for codes 0 .. kKeyCodeLimit - 1; others are never down.
inline constexpr int32_t kKeyCodeLimit = 512;

/// True for the codes named above (for checking authored key codes).
constexpr bool IsKnownKeyCode(int32_t code) {
  return code == 8 || code == 9 || code == 13 || code == 27 || code == 32 ||
         (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') || code == 127 ||
         (code >= 256 && code <= 259) || (code >= 270 && code <= 281);
}

}  // namespace gumdrop::engine
