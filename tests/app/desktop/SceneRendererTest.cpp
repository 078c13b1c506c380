/*
 * Builds small scenes in a test rig, draws them with the scene renderer and judges the result by
 * reading pixels back. A fixture supplies a camera with a black background; each test adds objects
 * to the rig's world, calls Frame() and only then looks at pixels or counters, so a changed
 * colour, place or mask shows only after another Frame(). Two tests near the end ask the sprite
 * cache directly instead. There BeginFrame() starts a new allowance of sizes and tints that may be
 * made, so its place between requests decides what the counters read.
 */
#include "gumdrop/desktop/SceneRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "RenderRig.h"
#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Canvas.h"
#include "gumdrop/engine/Layers.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/UIElement.h"

namespace gumdrop::desktop {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::SpriteRenderer;
using engine::TextLabel;
using testing_support::RenderRig;
using testing_support::Rgb;

const Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0}, kGreen{0, 255, 0};

// The picture is 90 x 160 pixels; the camera shows 3.2 world units of height, 50 pixels a unit.
class SceneRendererTest : public testing::Test {
 protected:
  explicit SceneRendererTest(int width = 90) : rig(width, 160) {
    SceneObject* c = rig.world.CreateObject("Camera");
    // The camera looks along +z from -10, so a smaller z is nearer to it, and the depths used in
    // the sorting cases, -5 to 5, all lie in front of it.
    c->transform().localPosition = {0, 0, -10};
    cam = c->AddComponent<engine::Camera>();
    cam->orthographicSize = 1.6f;
    cam->backgroundColor = Color::Black();
  }
  SpriteRenderer* Sprite(const char* name, engine::Vec3 at = {0, 0, 0}, int order = 0) {
    SceneObject* o = rig.world.CreateObject(name);
    o->transform().localPosition = at;
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->SetSprite(engine::Resources::LoadSprite(std::string("Sprites/T/") + name).get());
    sr->sortingOrder = order;
    return sr;
  }
  // The picture's pixel at world offset (dx, dy) pixels from the centre, y up.
  Rgb Off(int dx, int dy) const { return rig.At(rig.box.x + 45 + dx, 80 - dy); }

  RenderRig rig;
  engine::Camera* cam = nullptr;
};

TEST_F(SceneRendererTest, ASpriteIsDrawnAtItsPlaceAndSize) {
  Sprite("red");
  rig.Frame();
  EXPECT_EQ(Off(0, 0), kRed);
  EXPECT_EQ(Off(24, 24), kRed);  // one unit is 50 pixels: the edges are 25 away
  EXPECT_EQ(Off(-24, -24), kRed);
  EXPECT_EQ(Off(27, 0), kBlack);
  EXPECT_EQ(Off(0, -27), kBlack);
  EXPECT_EQ(rig.scene->stats().sprites, 1);
}

// A 200-pixel window around the same 90-pixel picture leaves (200 - 90) / 2 = 55 pixels of bar on
// each side, so the picture fills columns 55 to 144.
class LetterboxedRendererTest : public SceneRendererTest {
 protected:
  LetterboxedRendererTest() : SceneRendererTest(200) {}
};

TEST_F(LetterboxedRendererTest, TheCameraClearsThePictureAndTheBarsStayBlack) {
  cam->backgroundColor = {0, 1, 0, 1};
  rig.Frame();
  // Asserted first because the columns below are fixed numbers: 56 is just inside the picture, 10
  // and 195 lie in the bars.
  ASSERT_EQ(rig.box.x, 55);
  EXPECT_EQ(rig.At(100, 80), kGreen);
  EXPECT_EQ(rig.At(56, 2), kGreen);
  EXPECT_EQ(rig.At(10, 80), kBlack);
  EXPECT_EQ(rig.At(195, 80), kBlack);
}

TEST_F(SceneRendererTest, EachFrameStartsFromTheCameraColourOrBlack) {
  // With no bars the clearing camera's colour is the only clear; a camera that doesn't clear
  // still gets a black picture under it, never the frame before.
  SpriteRenderer* sr = Sprite("red");
  for (bool clears : {true, false}) {
    SCOPED_TRACE(clears);
    cam->clearBackground = clears;
    cam->backgroundColor = {0, 1, 0, 1};
    sr->transform().localPosition = {0, 0, 0};
    // This frame puts red at the centre. If the next one kept old pixels, the centre would stay
    // red even though the sprite has moved to cover 25 to 75 pixels up.
    rig.Frame();
    EXPECT_EQ(Off(0, 0), kRed);
    sr->transform().localPosition = {0, 1, 0};  // 50 pixels up
    rig.Frame();
    EXPECT_EQ(Off(0, 0), clears ? kGreen : kBlack);
    EXPECT_EQ(Off(0, 50), kRed);
  }
}

TEST_F(SceneRendererTest, DrawingOrderFollowsSortingLayerThenOrderThenDepth) {
  struct Case {
    const char* redLayer;
    int redOrder;
    float redZ;
    const char* blueLayer;
    int blueOrder;
    float blueZ;
    Rgb top;
  };
  engine::SortingLayers::SetOrder({"Default", "Front"});
  // Each sorting key is tried once with red winning and once with blue, so creation order, which
  // is the same in each case, can't explain the results.
  const Case cases[] = {
      {"Default", 1, 0, "Default", 0, 0, kRed},  // higher order on top
      {"Default", 0, 0, "Default", 1, 0, kBlue},
      {"Default", 0, 0, "Default", 0, -1, kBlue},  // same order: nearer (smaller z) on top
      {"Default", 0, -1, "Default", 0, 0, kRed},
      {"Default", 9, 0, "Front", 0, 0, kBlue},  // a later sorting layer beats any order
      {"Front", 0, 5, "Default", 9, -5, kRed},
  };
  for (const Case& c : cases) {
    SpriteRenderer* red = Sprite("red", {0, 0, c.redZ}, c.redOrder);
    // Blue sits 0.3 units, or 15 pixels, to the right and covers -10 to 40, while red covers -25
    // to 25. The sample at 5 is in the overlap and shows the sprite drawn last; the one at -20 is
    // outside blue.
    SpriteRenderer* blue = Sprite("blue", {0.3f, 0, c.blueZ}, c.blueOrder);
    red->sortingLayerName = c.redLayer;
    blue->sortingLayerName = c.blueLayer;
    rig.Frame();
    SCOPED_TRACE(testing::Message()
                 << c.redLayer << c.redOrder << " " << c.blueLayer << c.blueOrder);
    EXPECT_EQ(Off(5, 0), c.top);
    EXPECT_EQ(Off(-20, 0), kRed);  // only red reaches here
    rig.world.DestroyImmediate(red->gameObject());
    rig.world.DestroyImmediate(blue->gameObject());
  }
}

TEST_F(SceneRendererTest, ColourTintsAndAlphaBlends) {
  SpriteRenderer* w = Sprite("white");
  w->color = {0, 0, 1, 1};
  rig.Frame();
  EXPECT_EQ(Off(0, 0), kBlue);
  // Half of full red over black is 0.5 * 255 = 127.5, hence 128 with a small tolerance for
  // rounding.
  w->color = {1, 0, 0, 0.5f};
  rig.Frame();
  EXPECT_TRUE(Off(0, 0).Near({128, 0, 0}, 3)) << Off(0, 0).r;
  w->color = {1, 1, 1, 0};
  rig.Frame();
  EXPECT_EQ(Off(0, 0), kBlack);
}

TEST_F(SceneRendererTest, ScaleAndRotationShapeTheSprite) {
  SpriteRenderer* bar = Sprite("red");
  bar->transform().localScale = {2, 0.2f, 1};  // 100 x 10 pixels
  rig.Frame();
  // The bar reaches 50 pixels sideways but only 5 up and down, so 45 along it is inside and 8
  // above it is outside.
  EXPECT_EQ(Off(45, 0), kRed);
  EXPECT_EQ(Off(0, 8), kBlack);

  bar->transform().localRotation = engine::Quat::Euler(0, 0, 90);
  rig.Frame();
  EXPECT_EQ(Off(0, 40), kRed);
  EXPECT_EQ(Off(40, 0), kBlack);

  // Counter-clockwise: the right end turns up.
  bar->transform().localRotation = engine::Quat::Euler(0, 0, 45);
  rig.Frame();
  // (25, 25) is about 35 pixels from the centre along the turned bar, within its reach of 50. (25,
  // -25) is as far off to its side, well past the half thickness of 5, so a clockwise turn would
  // fail here.
  EXPECT_EQ(Off(25, 25), kRed);
  EXPECT_EQ(Off(-25, -25), kRed);
  EXPECT_EQ(Off(25, -25), kBlack);
}

TEST_F(SceneRendererTest, ThePivotAndMirroringPlaceTheSprite) {
  // A sprite whose pivot is its lower-left corner grows up and right from its position.
  engine::Sprite corner = *engine::Resources::LoadSprite("Sprites/T/red");
  // The pivot is changed on a local copy, so the sprite that Resources loaded keeps its own.
  corner.pivotX = 0;
  corner.pivotY = 0;
  SpriteRenderer* sr = Sprite("red");
  sr->SetSprite(&corner);
  rig.Frame();
  EXPECT_EQ(Off(10, 10), kRed);
  EXPECT_EQ(Off(-10, -10), kBlack);
  EXPECT_EQ(Off(-10, 10), kBlack);
  // A negative x scale mirrors it about the pivot: now up and left.
  sr->transform().localScale = {-1, 1, 1};
  rig.Frame();
  EXPECT_EQ(Off(-10, 10), kRed);
  EXPECT_EQ(Off(10, 10), kBlack);
  // So does flipY with a positive scale: down and right.
  sr->transform().localScale = {1, 1, 1};
  sr->flipY = true;
  rig.Frame();
  EXPECT_EQ(Off(10, -10), kRed);
  EXPECT_EQ(Off(10, 10), kBlack);
}

TEST_F(SceneRendererTest, TheCameraPlaceAndCullingMaskApply) {
  SpriteRenderer* sr = Sprite("red");
  cam->transform().localPosition = {0.5f, 0, -10};  // the sprite shows 25 pixels left of centre
  rig.Frame();
  // The sprite now covers -50 to 0. Had the camera's move been ignored, it would cover -25 to 25,
  // and both this check and the next would fail.
  EXPECT_EQ(Off(-45, 0), kRed);
  EXPECT_EQ(Off(5, 0), kBlack);

  sr->gameObject()->layer = engine::Layers::NameToLayer("Item");
  // The mask leaves out the sprite's layer, so its middle goes black. Adding the layer back below
  // must show it again, which proves the mask alone hid it.
  cam->cullingMask = engine::Layers::GetMask({"Default"});
  rig.Frame();
  EXPECT_EQ(Off(-25, 0), kBlack);
  cam->cullingMask = engine::Layers::GetMask({"Default", "Item"});
  rig.Frame();
  EXPECT_EQ(Off(-25, 0), kRed);
}

TEST_F(SceneRendererTest, TiledSpritesRepeatTheirPicture) {
  cam->orthographicSize = 3.2f;  // 25 pixels a unit
  SpriteRenderer* sr = Sprite("tile");
  sr->drawMode = SpriteRenderer::DrawMode::Tiled;
  // Three units by one make 75 x 25 pixels, filled by tiles centred on -25, 0 and 25. The counter
  // takes each tile as a sprite, so one renderer counts as 3.
  sr->size = {3, 1};
  rig.Frame();
  EXPECT_EQ(rig.scene->stats().sprites, 3);
  for (int dx : {-25, 0, 25}) EXPECT_EQ(Off(dx, 0), kRed) << dx;
  // The tiles' clear margins between them.
  EXPECT_EQ(Off(-12, 0), kBlack);
  EXPECT_EQ(Off(12, 0), kBlack);
  EXPECT_EQ(Off(0, 11), kBlack);
}

TEST_F(SceneRendererTest, InterfaceDrawsOverTheWorld) {
  Sprite("red", {0, 0, 0}, 100);
  SceneObject* canvas = rig.world.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  SceneObject* panel = rig.world.CreateObject("Panel", canvas);
  auto* ui = panel->AddComponent<engine::UIElement>();
  // The lower-left quarter of the screen.
  ui->anchorMin = {0, 0};
  ui->anchorMax = {0.5f, 0.5f};
  // With no extra size the rectangle is exactly what the anchors span: columns 0 to 44 and rows 80
  // to 159.
  ui->sizeDelta = {0, 0};
  auto* img = panel->AddComponent<SpriteRenderer>();
  img->SetSprite(engine::Resources::LoadSprite("Sprites/T/blue").get());
  rig.Frame();
  EXPECT_EQ(Off(-5, -5), kBlue);
  EXPECT_EQ(Off(5, 5), kRed);
  EXPECT_EQ(rig.At(1, 158), kBlue);
  EXPECT_EQ(rig.At(46, 158), kBlack);
}

TEST_F(SceneRendererTest, TextIsDrawnWithItsColourAndOutline) {
  SceneObject* o = rig.world.CreateObject("Label");
  auto* t = o->AddComponent<TextLabel>();
  t->text = "HH";
  t->fontSize = 100;  // one unit tall: 50 pixels
  t->color = {0, 1, 0, 1};
  rig.Frame();
  // The measure for the later frames, which compare areas with it because exact glyph pixels
  // depend on the font.
  int green = rig.Count(kGreen);
  EXPECT_GT(green, 100);
  EXPECT_EQ(rig.Count(kRed), 0);
  t->outlineColor = {1, 0, 0, 1};
  t->outlineWidth = 8;  // 4 pixels
  rig.Frame();
  EXPECT_GT(rig.Count(kRed), 100);
  EXPECT_GT(rig.Count(kGreen), green / 2);
  // Two lines are taller than one.
  t->outlineWidth = 0;
  // Twice the letters should give about twice the green, so more than 1.5 times is a loose bound.
  // The outline is off again because `green` was counted without one.
  t->text = "HH\nHH";
  rig.Frame();
  EXPECT_GT(rig.Count(kGreen), green * 3 / 2);
}

TEST_F(SceneRendererTest, InterfaceTextIsAlignedInsideItsRectangle) {
  SceneObject* canvas = rig.world.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  SceneObject* o = rig.world.CreateObject("Label", canvas);
  auto* ui = o->AddComponent<engine::UIElement>();
  ui->anchorMin = {0, 0};
  ui->anchorMax = {1, 1};
  // The rectangle is the whole picture, so a corner alignment puts a 20-pixel letter well inside
  // one quarter of it.
  ui->sizeDelta = {0, 0};
  auto* t = o->AddComponent<TextLabel>();
  t->text = "H";
  t->fontSize = 160;  // 20 pixels on this 90 x 160 picture (1/8 of the reference)
  t->color = {0, 1, 0, 1};
  const std::pair<engine::TextAlignment, std::pair<bool, bool>> cases[] = {
      {engine::TextAlignment::UpperLeft, {true, true}},  // {in the left half, in the top half}
      {engine::TextAlignment::LowerRight, {false, false}},
      {engine::TextAlignment::UpperRight, {false, true}},
  };
  for (auto [align, where] : cases) {
    t->alignment = align;
    rig.Frame();
    int left = 0, right = 0, top = 0, bottom = 0;
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 90; ++x)
        if (rig.At(x, y).Near(kGreen, 60)) {
          (x < 45 ? left : right)++;
          (y < 80 ? top : bottom)++;
        }
    SCOPED_TRACE(static_cast<int>(align));
    // Without this an undrawn letter would pass, since the next two checks only ask for empty
    // halves.
    EXPECT_GT(left + right, 20);
    // For UpperRight, {false, true}, the left and the bottom counts must be 0.
    EXPECT_EQ(where.first ? right : left, 0);
    EXPECT_EQ(where.second ? bottom : top, 0);
  }
}

TEST_F(SceneRendererTest, AMissingPictureIsReportedOnceAndDrawsNothing) {
  engine::Sprite missing;
  missing.path = "Sprites/T/gone";
  missing.file = rig.dataDir / "Sprites/T/gone.svg";
  SceneObject* o = rig.world.CreateObject("Gone");
  o->AddComponent<SpriteRenderer>()->SetSprite(&missing);
  engine::LogCapture log;
  rig.Frame();
  // The second frame meets the same missing file, so a report made per frame would count 2.
  rig.Frame();
  EXPECT_EQ(log.Count("Sprites/T/gone"), 1);
  EXPECT_EQ(Off(0, 0), kBlack);
}

TEST_F(SceneRendererTest, EachSizeIsRasterisedOnceAndNewSizesAreRationed) {
  const engine::Sprite& red = *engine::Resources::LoadSprite("Sprites/T/red");
  SpriteCache& cache = rig.scene->sprites();
  cache.BeginFrame();
  ASSERT_NE(cache.Get(red, 40, 40), nullptr);
  ASSERT_NE(cache.Get(red, 40, 40), nullptr);
  EXPECT_EQ(cache.rasterised(), 1);
  int before = cache.rasterised();
  cache.BeginFrame();
  // Four sizes more than one frame may rasterise. Each request must still get a picture, though
  // four of them can't have been made at their own size yet.
  const int asked = SpriteCache::kNewSizesPerFrame + 4;
  for (int i = 0; i < asked; ++i) EXPECT_NE(cache.Get(red, 50 + i, 50 + i), nullptr);
  EXPECT_EQ(cache.rasterised() - before, SpriteCache::kNewSizesPerFrame);
  cache.BeginFrame();
  // Sizes made in the frame before are reused and only the four left over are rasterised, which
  // brings the total to `asked`.
  for (int i = 0; i < asked; ++i) cache.Get(red, 50 + i, 50 + i);
  EXPECT_EQ(cache.rasterised() - before, asked);
}

}  // namespace
}  // namespace gumdrop::desktop

namespace gumdrop::desktop {
namespace {

using testing_support::RenderRig;
using testing_support::Rgb;

TEST(SpriteCacheTintTest, TintsAreBakedOnceAndRationedPerFrame) {
  RenderRig rig;
  const engine::Sprite& white = *engine::Resources::LoadSprite("Sprites/T/white");
  SpriteCache& cache = rig.scene->sprites();
  ASSERT_TRUE(cache.bakesTints());  // a software renderer
  cache.BeginFrame();
  // White uses up no tint: it reports itself as tinted, yet tintsMade() is 1 after white and blue
  // together.
  auto plain = cache.Get(white, 30, 30, engine::Color::White());
  EXPECT_TRUE(plain.tinted);
  auto blue = cache.Get(white, 30, 30, {0, 0, 1, 1});
  EXPECT_TRUE(blue.tinted);
  EXPECT_NE(blue.texture, plain.texture);
  EXPECT_EQ(cache.Get(white, 30, 30, {0, 0, 1, 1}).texture, blue.texture);
  EXPECT_EQ(cache.tintsMade(), 1);
  EXPECT_EQ(cache.rasterised(), 1);  // tints come from the kept picture

  cache.BeginFrame();
  int made = cache.tintsMade();
  // Steps of 1/255 in red are distinct 8-bit colours, so each request needs a new tint and the
  // loop spends the frame's whole budget.
  for (int i = 0; i < SpriteCache::kNewTintsPerFrame; ++i)
    EXPECT_TRUE(cache.Get(white, 30, 30, {float(i) / 255, 0, 0, 1}).tinted);
  auto over = cache.Get(white, 30, 30, {0, 1, 0, 1});
  EXPECT_FALSE(over.tinted);  // over the budget: the plain picture, tinted when drawn
  EXPECT_EQ(over.texture, plain.texture);
  EXPECT_EQ(cache.tintsMade() - made, SpriteCache::kNewTintsPerFrame);
  cache.BeginFrame();
  EXPECT_TRUE(cache.Get(white, 30, 30, {0, 1, 0, 1}).tinted);
}

TEST(SpriteCacheTintTest, SpritesOverTheTintBudgetStillShowTheirColour) {
  RenderRig rig;
  engine::SceneObject* c = rig.world.CreateObject("Camera");
  c->transform().localPosition = {0, 0, -10};
  c->AddComponent<engine::Camera>()->orthographicSize = 1.6f;
  // More new colours than a frame may bake, all on one spot: the last drawn is on top.
  const int n = SpriteCache::kNewTintsPerFrame + 5;
  for (int i = 0; i < n; ++i) {
    auto* sr = rig.world.CreateObject("S")->AddComponent<engine::SpriteRenderer>();
    sr->SetSprite(engine::Resources::LoadSprite("Sprites/T/white").get());
    // Green rises with i, so each sprite needs its own tint and the top one, i = n - 1, is the
    // greenest. If n were 20, it would show 19/20 of 255, or 242.
    sr->color = {0, float(i) / float(n), 1, 1};
    sr->sortingOrder = i;
  }
  // At least five tints don't fit into this frame's budget, yet the picture must look the same as
  // when they are baked.
  rig.Frame();
  int g = int(std::lround(float(n - 1) / float(n) * 255));
  EXPECT_TRUE(rig.At(45, 80).Near({0, g, 255}, 2)) << rig.At(45, 80).g;
  rig.Frame();  // baked now: the same picture
  EXPECT_TRUE(rig.At(45, 80).Near({0, g, 255}, 2)) << rig.At(45, 80).g;
}

}  // namespace
}  // namespace gumdrop::desktop
