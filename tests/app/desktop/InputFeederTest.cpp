/*
 * Feeds hand-made SDL events through the feeder into a world and reads the result from the
 * engine's input service. Window positions have their origin at the top left and include the
 * letterbox bars; the engine's start at the picture's lower-left corner. Most checks follow a
 * world step, because pressed and released are states of one frame. The last test goes on from the
 * input to a real button.
 */
#include "gumdrop/desktop/InputFeeder.h"

#include <gtest/gtest.h>

#include "gumdrop/engine/Button.h"
#include "gumdrop/engine/Canvas.h"
#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/Scene2DComponents.h"
#include "gumdrop/engine/Screen.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/UIElement.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::desktop {
namespace {

using engine::Input;
using engine::KeyCode;
using engine::Vec2;

// Hears the application pause and resume as game components do.
class PauseListener : public engine::Component {
  GUMDROP_COMPONENT(PauseListener)
 public:
  std::vector<std::string> heard;
  // Claims only the pause message and keeps its argument, so a test can check both the order and
  // the number of notices.
  bool OnMessage(std::string_view method, const std::string& arg) override {
    if (method != "OnApplicationPause") return false;
    heard.push_back(arg);
    return true;
  }
};

class InputFeederTest : public testing::Test {
 protected:
  InputFeederTest() {
    // The services must exist before the screen size is set or input is read.
    engine::InstallScene2DServices(world);
    world.Service<engine::Screen>().SetSize(720, 1280);
  }
  void Feed(const SDL_Event& e) { feeder.Handle(e, world, box, 1000, 1280); }
  void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union: motion and button events keep their position in different members, so
    // the one matching the type must be filled.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = button;
      e.button.which = which;
    }
    Feed(e);
  }
  // Finger positions are fractions of the window, from 0 to 1, not pixels as for the mouse.
  void Finger(Uint32 type, SDL_FingerID id, float fx, float fy) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = fx;
    e.tfinger.y = fy;
    Feed(e);
  }
  void Key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    Feed(e);
  }
  void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    Feed(e);
  }
  Input& input() { return world.Service<Input>(); }

  engine::World world;
  // A 1000 x 1280 window: the picture is 720 wide with 140-pixel bars on both sides.
  Letterbox box = Letterbox::Fit(1000, 1280, 1000, 1280, 720, 1280);
  InputFeeder feeder;
};

TEST_F(InputFeederTest, MouseButtonsAreThePointerInScreenPixels) {
  // Window x 240 less the 140-pixel bar gives 100. The rows run 0 to 1279 from the top, so row
  // 1079 is 200 from the bottom.
  Mouse(SDL_MOUSEBUTTONDOWN, 140 + 100, 1279 - 200);
  world.Step();
  EXPECT_TRUE(input().GetMouseButtonDown(0));
  EXPECT_EQ(input().mousePosition(), (Vec2{100, 200}));
  // A held mouse button also counts as one touch.
  EXPECT_EQ(input().touchCount(), 1);

  Mouse(SDL_MOUSEMOTION, 140 + 300, 1279 - 250);
  Mouse(SDL_MOUSEBUTTONUP, 140 + 300, 1279 - 250);
  // The right button goes down in the same frame as the left comes up; each must keep its own
  // state.
  Mouse(SDL_MOUSEBUTTONDOWN, 500, 500, SDL_BUTTON_RIGHT);
  world.Step();
  EXPECT_TRUE(input().GetMouseButtonUp(0));
  EXPECT_TRUE(input().GetMouseButtonDown(1));
  EXPECT_FALSE(input().GetMouseButton(0));
}

TEST_F(InputFeederTest, TheFirstFingerIsThePointerAndMadeUpMouseEventsAreSkipped) {
  Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
  // SDL also reports the touch as a mouse press; it must not count twice or move the pointer.
  Mouse(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
  Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is ignored
  world.Step();
  EXPECT_TRUE(input().GetMouseButtonDown(0));
  // Half of 1000 is 500, less the bar 360; half of 1280 is row 640, which is 639 from the bottom.
  // The mouse event at 0, 0 and the second finger have left no trace.
  EXPECT_EQ(input().mousePosition(), (Vec2{500 - 140, 1279 - 640}));

  Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);  // not the pointer's finger
  Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
  world.Step();
  EXPECT_TRUE(input().GetMouseButton(0));
  EXPECT_EQ(input().mousePosition(), (Vec2{500 - 140, 1279 - 640}));

  // The release carries a new position and no motion came before it, so the pointer must move with
  // the release: 250 - 140 = 110.
  Finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
  world.Step();
  EXPECT_TRUE(input().GetMouseButtonUp(0));
  EXPECT_EQ(input().mousePosition(), (Vec2{250 - 140, 1279 - 640}));
}

TEST_F(InputFeederTest, KeysArePressedOnceAndRepeatsIgnored) {
  Key(SDL_KEYDOWN, SDLK_w);
  world.Step();
  EXPECT_TRUE(input().GetKeyDown(KeyCode::W));
  // A held key makes the system send further key-down events marked as repeats; the key stays held
  // but isn't newly pressed.
  Key(SDL_KEYDOWN, SDLK_w, true);
  world.Step();
  EXPECT_FALSE(input().GetKeyDown(KeyCode::W));
  EXPECT_TRUE(input().GetKey(KeyCode::W));
  Key(SDL_KEYUP, SDLK_w);
  Key(SDL_KEYDOWN, SDLK_CAPSLOCK);  // no engine code: nothing happens
  world.Step();
  EXPECT_TRUE(input().GetKeyUp(KeyCode::W));
  // Also shows that the Caps Lock press was dropped, as it would otherwise still be held.
  EXPECT_FALSE(input().anyKey());
}

TEST_F(InputFeederTest, FocusLossReleasesEverythingAndPausesTheApp) {
  auto* listener = world.CreateObject("Listener")->AddComponent<PauseListener>();
  Mouse(SDL_MOUSEBUTTONDOWN, 500, 500);
  Key(SDL_KEYDOWN, SDLK_ESCAPE);
  world.Step();
  // Makes sure the button is really held, or the release checked below would prove nothing.
  ASSERT_TRUE(input().GetMouseButton(0));

  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);  // told twice: paused once
  world.Step();
  EXPECT_TRUE(world.applicationPaused());
  EXPECT_FALSE(feeder.focused());
  // No up event was sent for the button or the key; losing focus must release them itself, or they
  // would stay held while the window is away.
  EXPECT_TRUE(input().GetMouseButtonUp(0));
  EXPECT_FALSE(input().GetMouseButton(0));
  EXPECT_TRUE(input().GetKeyUp(KeyCode::Escape));

  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_FALSE(world.applicationPaused());
  // Two focus losses and one gain give exactly one "true" and one "false".
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"true", "false"}));
}

TEST_F(InputFeederTest, ClosingTheWindowAsksToQuit) {
  EXPECT_FALSE(feeder.quitRequested());
  Window(SDL_WINDOWEVENT_CLOSE);
  EXPECT_TRUE(feeder.quitRequested());
}

TEST_F(InputFeederTest, AClickThroughTheLetterboxReachesAButton) {
  engine::RegisterScene2DComponents();
  engine::SceneObject* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::SceneObject* b = world.CreateObject("Button", canvas);
  auto* ui = b->AddComponent<engine::UIElement>();
  ui->anchorMin = ui->anchorMax = {0, 0};  // lower-left corner of the screen, 100 x 100
  ui->pivot = {0, 0};
  ui->sizeDelta = {100, 100};
  auto* button = b->AddComponent<engine::Button>();
  int clicks = 0;
  button->AddListener([&clicks] { ++clicks; });
  // One step before any click gives the new canvas and button a frame to come into being.
  world.Step();

  // On the bar left of the button: no click.
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 1250);
  Mouse(SDL_MOUSEBUTTONUP, 100, 1250);
  world.Step();
  EXPECT_EQ(clicks, 0);
  // Inside it, 50 pixels from the picture's lower-left corner.
  Mouse(SDL_MOUSEBUTTONDOWN, 140 + 50, 1279 - 50);
  // Press and release fall in separate frames here, as with a real click, and the count rises by
  // one after the release.
  world.Step();
  Mouse(SDL_MOUSEBUTTONUP, 140 + 50, 1279 - 50);
  world.Step();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace gumdrop::desktop
