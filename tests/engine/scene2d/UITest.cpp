#include <gtest/gtest.h>

#include "gumdrop/engine/Button.h"
#include "gumdrop/engine/Canvas.h"
#include "gumdrop/engine/CanvasGroup.h"
#include "gumdrop/engine/EventSystem.h"
#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/Screen.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/UI.h"
#include "gumdrop/engine/UIElement.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;

namespace {

struct Receiver : Component {
  GUMDROP_COMPONENT(Receiver)
 public:
  int calls = 0;
  std::string lastArg;
  bool OnMessage(std::string_view method, const std::string& arg) override {
    if (method != "OnPlay") return false;
    ++calls;
    lastArg = arg;
    return true;
  }
};

struct UITest : ::testing::Test {
  World w;
  Canvas* canvas = nullptr;

  void SetUp() override {
    w.Service<Screen>().SetSize(720, 1280);
    canvas = w.CreateObject("Canvas")->AddComponent<Canvas>();
  }
  UIElement* Element(const char* name, SceneObject* parent, Vec2 amin, Vec2 amax, Vec2 pos,
                     Vec2 size, bool image = true) {
    SceneObject* o = w.CreateObject(name, parent);
    auto* e = o->AddComponent<UIElement>();
    e->anchorMin = amin;
    e->anchorMax = amax;
    e->anchoredPosition = pos;
    e->sizeDelta = size;
    if (image) o->AddComponent<SpriteRenderer>();
    return e;
  }
  void Tap(Vec2 down, Vec2 up, bool sameFrame = false) {
    Input& in = w.Service<Input>();
    in.SetPointerPosition(down);
    in.PointerDown(0);
    if (!sameFrame) w.Step();
    in.SetPointerPosition(up);
    in.PointerUp(0);
    w.Step();
  }
};

TEST_F(UITest, NestedAnchorsPlaceElements) {
  // A bottom bar stretched across the screen, 200 units tall, and a 100 x 80 button pinned to
  // its right end, 20 units in.
  UIElement* bar = Element("Bar", canvas->gameObject(), {0, 0}, {1, 0}, {0, 100}, {0, 200});
  UIElement* btn = Element("Btn", bar->gameObject(), {1, 0.5f}, {1, 0.5f}, {-70, 0}, {100, 80});
  EXPECT_EQ(bar->GetScreenRect(), (Rect{0, 0, 720, 200}));
  EXPECT_EQ(btn->GetScreenRect(), (Rect{600, 60, 100, 80}));

  // On a screen twice as big the canvas scales by 2 (matching width): everything doubles.
  w.Service<Screen>().SetSize(1440, 2560);
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
  EXPECT_EQ(btn->GetScreenRect(), (Rect{1200, 120, 200, 160}));
  // A taller phone matched by height: scale from the height, the width follows.
  w.Service<Screen>().SetSize(720, 1600);
  canvas->matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.25f);
  EXPECT_EQ(bar->GetScreenRect(), (Rect{0, 0, 720, 250}));
  canvas->matchWidthOrHeight = 0.5f;
  EXPECT_NEAR(canvas->ScaleFactor(), std::sqrt(1.25f), 1e-5f);

  // A scaled element shrinks about its pivot, with its children.
  w.Service<Screen>().SetSize(720, 1280);
  canvas->matchWidthOrHeight = 0;
  bar->transform().localScale = {0.5f, 0.5f, 1};
  EXPECT_EQ(bar->GetScreenRect(), (Rect{180, 50, 360, 100}));
  EXPECT_EQ(btn->GetScreenRect(), (Rect{480, 80, 50, 40}));
}

TEST_F(UITest, IsPointerOverUIWithNestedAnchors) {
  UIElement* panel = Element("Panel", canvas->gameObject(), {0.25f, 0.25f}, {0.75f, 0.75f}, {0, 0},
                             {0, 0}, false);  // a layout box with nothing to show
  UIElement* icon = Element("Icon", panel->gameObject(), {0, 1}, {0, 1}, {50, -50}, {100, 100});
  // Panel spans (180, 320)-(540, 960); the icon sits in its top-left corner.
  EXPECT_EQ(icon->GetScreenRect(), (Rect{180, 860, 100, 100}));
  struct Case {
    Vec2 p;
    bool over;
  };
  const Case cases[] = {{{200, 900}, true},
                        {{279, 959}, true},
                        {{290, 900}, false},
                        {{360, 640}, false},  // inside the empty panel only
                        {{10, 10}, false}};
  for (const Case& k : cases)
    EXPECT_EQ(EventSystem::IsPointerOverUI(w, k.p), k.over) << k.p.x << "," << k.p.y;

  EXPECT_TRUE(UI::IsPointerOverUI({200, 900}));
  icon->raycastTarget = false;
  EXPECT_FALSE(UI::IsPointerOverUI({200, 900}));
  icon->raycastTarget = true;
  panel->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_FALSE(UI::IsPointerOverUI({200, 900}));
  panel->gameObject()->GetComponent<CanvasGroup>()->blocksRaycasts = true;
  canvas->inputEnabled = false;
  EXPECT_FALSE(UI::IsPointerOverUI({200, 900}));
  canvas->inputEnabled = true;
  panel->gameObject()->SetActive(false);
  EXPECT_FALSE(UI::IsPointerOverUI({200, 900}));
  panel->gameObject()->SetActive(true);
  EXPECT_TRUE(UI::IsPointerOverUI({200, 900}));

  // The pointer's own latched position.
  w.Service<Input>().SetPointerPosition({200, 900});
  w.Step();
  EXPECT_TRUE(UI::IsPointerOverUI());
}

TEST_F(UITest, ButtonClicksOnlyWhenDownAndUpAreOverIt) {
  UIElement* el =
      Element("Play", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  auto* btn = el->gameObject()->AddComponent<Button>();
  auto* rx = el->gameObject()->AddComponent<Receiver>();
  btn->message = "OnPlay";
  btn->messageArg = "now";
  int clicks = 0;
  btn->AddListener([&clicks] { ++clicks; });
  const Vec2 in{360, 640}, out{10, 10};

  Tap(in, in);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(rx->calls, 1);
  EXPECT_EQ(rx->lastArg, "now");
  Tap(in, out);  // slid off before release
  Tap(out, in);  // pressed elsewhere
  EXPECT_EQ(clicks, 1);
  Tap(in, in, true);  // press and release between two frames
  EXPECT_EQ(clicks, 2);

  // While held, the button reads as pressed.
  Input& input = w.Service<Input>();
  input.SetPointerPosition(in);
  input.PointerDown(0);
  w.Step();
  EXPECT_TRUE(btn->isPressed());
  input.PointerUp(0);
  w.Step();
  EXPECT_FALSE(btn->isPressed());
  EXPECT_EQ(clicks, 3);

  // Not interactable, or covered by a later sibling, or in a non-interactable group: no click.
  btn->interactable = false;
  Tap(in, in);
  btn->interactable = true;
  UIElement* cover = Element("Cover", canvas->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Tap(in, in);
  cover->gameObject()->SetActive(false);
  auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
  group->interactable = false;
  Tap(in, in);
  EXPECT_EQ(clicks, 3);
  group->interactable = true;
  Tap(in, in);
  EXPECT_EQ(clicks, 4);
  EXPECT_EQ(rx->calls, 4);
}

TEST_F(UITest, ButtonMessageGoesToTheScenePathTarget) {
  SceneObject* menus = w.CreateObject("CanvasGlobal");
  auto* rx = w.CreateObject("MenuPlay", menus)->AddComponent<Receiver>();
  UIElement* el = Element("Go", canvas->gameObject(), {0, 0}, {0, 0}, {50, 50}, {100, 100});
  auto* btn = el->gameObject()->AddComponent<Button>();
  btn->message = "OnPlay";
  btn->targetPath = "CanvasGlobal/MenuPlay";
  // A child text of the button takes the pointer for it.
  UIElement* label = Element("Label", el->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Tap({50, 50}, {60, 60});
  EXPECT_EQ(rx->calls, 1);
  EXPECT_EQ(EventSystem::ButtonOf(label), btn);
  // A missing target is a warning, never a crash.
  btn->targetPath = "CanvasGlobal/Nowhere";
  Tap({50, 50}, {50, 50});
  EXPECT_EQ(rx->calls, 1);
}

}  // namespace
