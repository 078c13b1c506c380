/*
 * Follows a text script of pointer actions from parsing to what the engine's Input reports. The
 * parse tests check step order, line numbers and error wording. The feed tests call Apply, which
 * sends the steps that are due through an InputFeeder and the Letterbox, then step the World, and
 * only then read Input. Scripts count pixels from the window's top-left corner while Input counts
 * from the picture's bottom-left, so the expected positions differ from the scripted ones.
 */
#include "gumdrop/desktop/PointerScript.h"

#include <gtest/gtest.h>

#include "gumdrop/desktop/InputFeeder.h"
#include "gumdrop/desktop/Letterbox.h"
#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/Scene2DComponents.h"
#include "gumdrop/engine/Screen.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::desktop {
namespace {

using engine::Input;
using engine::Vec2;
using Action = PointerScript::Action;

TEST(PointerScriptParse, ReadsActionsInFrameOrderKeepingFileOrderWithinAFrame) {
  auto r = PointerScript::Parse(
      "# a drag\n"
      "\n"
      "122 up 420 900\n"
      "120 down 360 900   # on the candy\n"
      "121 move 400 900\n"
      "121 move 420 900\n"
      "300 right 0 1279\n",
      720, 1280);
  ASSERT_TRUE(r) << r.error();
  const auto& s = r->steps();
  ASSERT_EQ(s.size(), 5u);
  struct Want {
    int frame;
    Action action;
    int x, y, line;
  };
  const Want want[] = {{120, Action::Down, 360, 900, 4},
                       {121, Action::Move, 400, 900, 5},
                       {121, Action::Move, 420, 900, 6},
                       {122, Action::Up, 420, 900, 3},
                       {300, Action::RightClick, 0, 1279, 7}};
  for (size_t i = 0; i < s.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s[i].frame, want[i].frame);
    EXPECT_EQ(s[i].action, want[i].action);
    EXPECT_EQ(s[i].x, want[i].x);
    EXPECT_EQ(s[i].y, want[i].y);
    EXPECT_EQ(s[i].line, want[i].line);
  }
  EXPECT_EQ(r->fed(), 0);
}

TEST(PointerScriptParse, BadLinesAreNamedWithWhatIsWrong) {
  struct Case {
    const char* text;
    const char* expect;
  };
  // Each expected text is a fragment to be found in the error, so some rows leave out the line
  // prefix. Positions run from 0 to 719 and 0 to 1279, which makes 720 and 1280 the first values
  // refused. Action words are case-sensitive.
  const Case cases[] = {
      {"x down 1 1", "line 1: \"x\" is not a frame number"},
      {"-3 down 1 1", "line 1: \"-3\" is not a frame number"},
      {"1.5 down 1 1", "line 1: \"1.5\" is not a frame number"},
      {"# fine\n\n10", "line 3: frame 10 needs an action"},
      {"10 tap 1 1", "line 1: \"tap\" is not an action (down, move, up or right)"},
      {"10 Down 1 1", "\"Down\" is not an action"},
      {"10 down", "line 1: \"down\" needs a position: x y"},
      {"10 move 5", "line 1: \"move\" needs a position"},
      {"10 up 5 six", "line 1: \"six\" is not a whole number of pixels"},
      {"10 up 5.5 6", "\"5.5\" is not a whole number"},
      {"10 right 1 2 3", "line 1: unexpected \"3\" after the position"},
      {"10 down 720 100", "line 1: (720, 100) is outside the window (720x1280 pixels)"},
      {"10 down 100 1280", "(100, 1280) is outside the window"},
      {"10 down -1 100", "(-1, 100) is outside the window"},
      {"1 down 1 1\n2 up 1 1\n3 move 1 99999", "line 3: (1, 99999) is outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = PointerScript::Parse(c.text, 720, 1280);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find(c.expect), std::string::npos) << r.error();
  }
}

TEST(PointerScriptParse, AFileThatCannotBeReadIsNamed) {
  auto r = PointerScript::Load("/nonexistent/drags.input", 720, 1280);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("/nonexistent/drags.input: can't be read"), std::string::npos);
}

class PointerScriptFeed : public testing::Test {
 protected:
  PointerScriptFeed() {
    engine::InstallScene2DServices(world);
    // The engine's screen is the picture, 720 x 1280, not the wider window around it.
    world.Service<engine::Screen>().SetSize(720, 1280);
  }
  PointerScript Script(const char* text) {
    auto r = PointerScript::Parse(text, 1000, 1280);
    EXPECT_TRUE(r) << r.error();
    // After a parse error the test is already marked as failed; the empty script lets it run on
    // without reading a missing value.
    return r ? std::move(r).value() : PointerScript();
  }
  // Feeds what is due at `frame`, then steps the world as the frame loop does.
  int Frame(PointerScript& s, int frame) {
    // Apply has to come before Step, because the checks read Input as it stands after the step
    // that follows the feeding.
    int fed = s.Apply(frame, feeder, world, box, 1000, 1280);
    world.Step();
    return fed;
  }
  Input& input() { return world.Service<Input>(); }

  engine::World world;
  // A 1000 x 1280 window: the picture is 720 wide with 140-pixel bars on both sides.
  Letterbox box = Letterbox::Fit(1000, 1280, 1000, 1280, 720, 1280);
  InputFeeder feeder;
};

TEST_F(PointerScriptFeed, ADragShowsAsTheMouseWouldMakeIt) {
  PointerScript s = Script(
      "10 down 240 1079\n"
      "11 move 300 1079\n"
      "11 move 340 1029\n"
      "13 up 340 1029\n");
  EXPECT_EQ(Frame(s, 9), 0);
  EXPECT_FALSE(input().GetMouseButton(0));

  EXPECT_EQ(Frame(s, 10), 1);
  EXPECT_TRUE(input().GetMouseButtonDown(0));
  EXPECT_EQ(input().touchCount(), 1);
  // Through the letter-box: 140 pixels of bar, and y counted up from the picture's bottom row.
  EXPECT_EQ(input().mousePosition(), (Vec2{100, 200}));

  EXPECT_EQ(Frame(s, 11), 2) << "both moves of frame 11, in file order";
  EXPECT_FALSE(input().GetMouseButtonDown(0));
  EXPECT_TRUE(input().GetMouseButton(0));
  // Only the last position remains: 340 - 140 = 200, and 1279 - 1029 = 250.
  EXPECT_EQ(input().mousePosition(), (Vec2{200, 250}));
  // The delta spans both moves of the frame, from (100, 200) to (200, 250), not just the second
  // one.
  EXPECT_EQ(input().mouseDelta(), (Vec2{100, 50}));

  EXPECT_EQ(Frame(s, 12), 0);
  EXPECT_TRUE(input().GetMouseButton(0));
  // With nothing fed in frame 12 the delta drops to zero, while the button stays held until its
  // own "up" line.
  EXPECT_EQ(input().mouseDelta(), (Vec2{0, 0}));

  EXPECT_EQ(Frame(s, 13), 1);
  EXPECT_TRUE(input().GetMouseButtonUp(0));
  EXPECT_FALSE(input().GetMouseButton(0));
  EXPECT_EQ(input().mousePosition(), (Vec2{200, 250}));
  // The total over the frames so far: 0 + 1 + 2 + 0 + 1 = 4.
  EXPECT_EQ(s.fed(), 4);
  EXPECT_EQ(Frame(s, 14), 0) << "each line is fed once";
}

TEST_F(PointerScriptFeed, ARightClickIsPressAndReleaseInOneFrameAndLeavesThePrimaryAlone) {
  PointerScript s = Script("5 down 500 600\n8 right 140 1279\n");
  Frame(s, 5);
  ASSERT_TRUE(input().GetMouseButton(0));
  Frame(s, 8);
  // Press and release fall in the same frame, so both edges show although the button is not held
  // when the frame is read.
  EXPECT_TRUE(input().GetMouseButtonDown(1));
  EXPECT_TRUE(input().GetMouseButtonUp(1));
  EXPECT_FALSE(input().GetMouseButton(1));
  EXPECT_TRUE(input().GetMouseButton(0));
  // The click also moves the shared pointer: (140, 1279) is the picture's bottom-left pixel, so it
  // becomes (0, 0).
  EXPECT_EQ(input().mousePosition(), (Vec2{0, 0}));
}

TEST_F(PointerScriptFeed, ALateStartFeedsEverythingDueInOrder) {
  // A frame loop that starts past the script's first frames still gets every action, in order:
  // press and release both show, and the pointer ends where the last line put it.
  PointerScript s = Script("1 down 240 1079\n2 move 300 1079\n3 up 340 1079\n");
  // Frames 1, 2 and 3 are all past by frame 7, so one call feeds all three steps.
  EXPECT_EQ(Frame(s, 7), 3);
  EXPECT_TRUE(input().GetMouseButtonDown(0));
  EXPECT_TRUE(input().GetMouseButtonUp(0));
  // 340 - 140 = 200, and 1279 - 1079 = 200.
  EXPECT_EQ(input().mousePosition(), (Vec2{200, 200}));
}

TEST(PointerScriptDensity, PixelsOfAHighDensityScreenBecomeWindowUnits) {
  // A 360 x 640 window drawn at 720 x 1280 pixels: a screenshot has twice the window's units,
  // so pixel (360, 1278) is window unit (180, 639), which the letter-box maps back to pixels.
  engine::World world;
  engine::InstallScene2DServices(world);
  world.Service<engine::Screen>().SetSize(720, 1280);
  Letterbox box = Letterbox::Fit(720, 1280, 360, 640, 720, 1280);
  InputFeeder feeder;
  // The script is checked against the 720 x 1280 pixels of the drawing, while Apply below is given
  // the window's own 360 x 640 units.
  auto r = PointerScript::Parse("0 down 360 1278\n", 720, 1280);
  ASSERT_TRUE(r) << r.error();
  r->Apply(0, feeder, world, box, 360, 640);
  world.Step();
  Input& input = world.Service<Input>();
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  // Window row 639 is pixel row 639 * 2 = 1278 from the top, and 1279 - 1278 = 1 from the bottom.
  EXPECT_EQ(input.mousePosition(), (Vec2{360, 1}));
}

}  // namespace
}  // namespace gumdrop::desktop
