/*
 * Feeds raw pointer and key events into Input and checks what the game sees after each
 * World::Step. Events are only collected until the step latches them into a frame; down and up
 * edges then last for that frame, while the held state lasts until the release. Every check
 * therefore depends on how many steps have passed since the event.
 */
#include <gtest/gtest.h>

#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;

namespace {

TEST(InputTest, EdgesLastOneFrame) {
  World w;
  Input& in = w.Service<Input>();
  in.SetPointerPosition({100, 200});
  in.PointerDown(0);
  EXPECT_FALSE(in.GetMouseButtonDown(0));  // nothing shows before the frame latches it
  w.Step();
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_TRUE(in.GetMouseButton(0));
  EXPECT_FALSE(in.GetMouseButtonUp(0));
  EXPECT_TRUE(in.anyKeyDown());
  EXPECT_EQ(in.mousePosition(), (Vec2{100, 200}));
  // The pressed main pointer is also reported as a touch, so touch code can be driven by a mouse.
  EXPECT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);

  in.SetPointerPosition({130, 190});
  w.Step();
  EXPECT_FALSE(in.GetMouseButtonDown(0));
  EXPECT_TRUE(in.GetMouseButton(0));
  EXPECT_FALSE(in.anyKeyDown());
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  // The movement since the previous frame: 130 - 100 and 190 - 200.
  EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vec2{30, -10}));
  w.Step();
  // Still held, but no new position came in before this step.
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);

  in.PointerUp(0);
  w.Step();
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  EXPECT_FALSE(in.GetMouseButton(0));
  EXPECT_EQ(in.touchCount(), 1);  // the lifting frame still has the touch, ending
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  w.Step();
  EXPECT_FALSE(in.GetMouseButtonUp(0));
  EXPECT_EQ(in.touchCount(), 0);
}

// A quick tap can begin and end between two steps. Comparing the held state from frame to frame
// would miss it, so both edges must be remembered; the frame shows down and up together while the
// button reads as not held.
TEST(InputTest, PressAndReleaseBeforeOneFrameBothShow) {
  World w;
  Input& in = w.Service<Input>();
  in.PointerDown(1);
  in.PointerUp(1);
  in.KeyDown(KeyCode::W);
  in.KeyUp(KeyCode::W);
  w.Step();
  EXPECT_TRUE(in.GetMouseButtonDown(1));
  EXPECT_TRUE(in.GetMouseButtonUp(1));
  EXPECT_FALSE(in.GetMouseButton(1));
  EXPECT_FALSE(in.GetMouseButtonDown(0));
  EXPECT_TRUE(in.GetKeyDown(KeyCode::W));
  EXPECT_TRUE(in.GetKeyUp(KeyCode::W));
  EXPECT_FALSE(in.GetKey(KeyCode::W));
  w.Step();
  // The remembered edges are cleared by the next step and don't repeat.
  EXPECT_FALSE(in.GetMouseButtonDown(1));
  EXPECT_FALSE(in.GetKeyDown(KeyCode::W));
  EXPECT_FALSE(in.GetKeyUp(KeyCode::W));
}

TEST(InputTest, KeysHeldRepeatedAndOutOfRange) {
  World w;
  Input& in = w.Service<Input>();
  in.KeyDown(KeyCode::Escape);
  in.KeyDown(KeyCode::Escape);  // a key repeat is not a second press
  w.Step();
  EXPECT_TRUE(in.GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(in.GetKey(KeyCode::Escape));
  EXPECT_TRUE(in.anyKey());
  w.Step();
  EXPECT_FALSE(in.GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(in.GetKey(KeyCode::Escape));
  // Works like a release event for what is held: the up edge appears at the next step.
  in.ReleaseAll();
  w.Step();
  EXPECT_TRUE(in.GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(in.anyKey());
  // Bad buttons and key codes are ignored, never read as down.
  in.PointerDown(7);
  // One code below the valid range and one far above it; either would be a bad index if used
  // unchecked.
  in.KeyDown(static_cast<KeyCode>(-3));
  in.KeyDown(static_cast<KeyCode>(100000));
  w.Step();
  EXPECT_FALSE(in.GetMouseButtonDown(7));
  EXPECT_FALSE(in.GetMouseButtonDown(-1));
  EXPECT_FALSE(in.GetKeyDown(static_cast<KeyCode>(100000)));
  EXPECT_FALSE(in.anyKeyDown());
}

TEST(InputTest, KeyCodesMatchTheStoredHotKeys) {
  // The debug settings store keys as their character codes.
  EXPECT_EQ(static_cast<int>(KeyCode::W), 119);
  // These numbers are part of the stored settings, so renumbering the enum would silently move a
  // saved hot key to another key.
  EXPECT_EQ(static_cast<int>(KeyCode::L), 108);
  EXPECT_EQ(static_cast<int>(KeyCode::R), 114);
  EXPECT_EQ(static_cast<int>(KeyCode::S), 115);
  EXPECT_EQ(static_cast<int>(KeyCode::G), 103);
  EXPECT_EQ(static_cast<int>(KeyCode::Escape), 27);
  EXPECT_EQ(static_cast<int>(KeyCode::Alpha7), '7');
  EXPECT_EQ(static_cast<int>(KeyCode::Z), 'z');
  // F12 has no character, so its code lies above the ASCII range.
  EXPECT_EQ(static_cast<int>(KeyCode::F12), 281);
  EXPECT_TRUE(IsKnownKeyCode(119));
  // A key without a character must be recognised as well.
  EXPECT_TRUE(IsKnownKeyCode(static_cast<int>(KeyCode::LeftArrow)));
  EXPECT_FALSE(IsKnownKeyCode(65));  // upper-case letters are not key codes
  EXPECT_FALSE(IsKnownKeyCode(-1));
}

}  // namespace
