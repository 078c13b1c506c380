// Turned and mirrored sprites on a software renderer are drawn from kept turned copies: the
// picture must cover the sprite's turned shape, and the copies must be made once, rationed per
// frame, capped and released when stale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <SDL2/SDL_image.h>
#include <string>
#include "RenderRig.h"
#include "gumdrop/desktop/SceneRenderer.h"
#include "gumdrop/desktop/SpriteCache.h"
#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SpriteRenderer.h"

namespace gumdrop::desktop {
namespace {

using engine::SceneObject;
using engine::SpriteRenderer;
using testing_support::RenderRig;

// Left half red; upper right quarter blue; lower right quarter clear: every turn and mirror of
// it looks different.
const char* kFlag = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                    R"(<rect width="50" height="100" fill="#ff0000"/>)"
                    R"(<rect x="50" width="50" height="50" fill="#0000ff"/></svg>)";

// The picture is 90 x 160 pixels at 50 pixels a unit, so the 100-pixel sprite is drawn 50 x 50.
class TurnedSpritesTest : public testing::Test {
 protected:
  TurnedSpritesTest() {
    rig.Write("Sprites/T/flag.svg", kFlag);
    SceneObject* c = rig.world.CreateObject("Camera");
    c->transform().localPosition = {0, 0, -10};
    auto* cam = c->AddComponent<engine::Camera>();
    cam->orthographicSize = 1.6f;
    cam->backgroundColor = engine::Color::Black();
  }
  SpriteRenderer* Flag(float degrees) {
    SceneObject* o = rig.world.CreateObject("Flag");
    o->transform().localRotation = engine::Quat::Euler(0, 0, degrees);
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->SetSprite(engine::Resources::LoadSprite("Sprites/T/flag").get());
    return sr;
  }
  std::vector<Uint32> Pixels() const {
    const auto* p = static_cast<const Uint32*>(rig.surface->pixels);
    return {p, p + rig.surface->w * rig.surface->h};
  }

  RenderRig rig;
};

int Difference(Uint32 a, Uint32 b) {
  int d = 0;
  for (int shift : {0, 8, 16})
    d = std::max(d, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
  return d;
}

// How many pixels show a colour (each channel within 128 of it), and their middle.
struct Area {
  int pixels = 0;
  double x = 0, y = 0;
};
Area AreaOf(const std::vector<Uint32>& picture, int width, Uint32 colour) {
  Area a;
  for (size_t i = 0; i < picture.size(); ++i) {
    if (Difference(picture[i], colour) >= 128) continue;
    ++a.pixels;
    a.x += double(i % width);
    a.y += double(i / width);
  }
  if (a.pixels > 0) {
    a.x /= a.pixels;
    a.y /= a.pixels;
  }
  return a;
}

TEST_F(TurnedSpritesTest, ATurnedSpriteCoversItsTurnedShape) {
  struct Case {
    float degrees;  // counter-clockwise, as the game turns things
    bool flipX, flipY;
    float pivotX, pivotY;
  };
  const Case cases[] = {
      {30, false, false, 0.5f, 0.5f},   {90, false, false, 0.5f, 0.5f},
      {-135, false, false, 0.5f, 0.5f}, {200, true, false, 0.5f, 0.5f},
      {0, true, false, 0.5f, 0.5f},     {0, false, true, 0.5f, 0.5f},
      {45, false, true, 0.7f, 0.2f},    {-17.5f, false, false, 0.25f, 0.8f},
      {270, true, true, 1, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << "deg flips " << c.flipX << c.flipY << " pivot "
                                    << c.pivotX << "," << c.pivotY);
    engine::Sprite sprite = *engine::Resources::LoadSprite("Sprites/T/flag");
    sprite.pivotX = c.pivotX;
    sprite.pivotY = c.pivotY;
    SpriteRenderer* sr = Flag(c.degrees);
    sr->SetSprite(&sprite);
    sr->flipX = c.flipX;
    sr->flipY = c.flipY;
    int before = rig.scene->sprites().turnsMade();
    rig.Frame();  // turned while drawn; the turn held two frames running is kept
    rig.Frame();
    ASSERT_EQ(rig.scene->stats().turnedCopies, 1);
    EXPECT_EQ(rig.scene->sprites().turnsMade() - before, 1);
    std::vector<Uint32> drawn = Pixels();

    // The true shape: each pixel's centre turned back about the pivot into the unturned
    // 50 x 50 rectangle (its corner at the position less the pivot, rounded to a whole pixel),
    // mirrored, and looked up in the flag.
    std::vector<Uint32> exact(drawn.size(), 0);
    const double px = (c.flipX ? 1 - c.pivotX : c.pivotX) * 50;
    const double py = (c.flipY ? c.pivotY : 1 - c.pivotY) * 50;
    const double left = std::round(45 - px), top = std::round(80 - py);
    const double turn = -c.degrees * 3.14159265358979 / 180, cs = std::cos(turn),
                 sn = std::sin(turn);
    for (size_t i = 0; i < exact.size(); ++i) {
      double x = double(i % rig.surface->w) + 0.5 - (left + px);
      double y = double(i / rig.surface->w) + 0.5 - (top + py);
      double qx = px + cs * x + sn * y, qy = py - sn * x + cs * y;
      if (c.flipX) qx = 50 - qx;
      if (c.flipY) qy = 50 - qy;
      if (qx >= 0 && qx < 25 && qy >= 0 && qy < 50) exact[i] = 0xff0000u;
      if (qx >= 25 && qx < 50 && qy >= 0 && qy < 25) exact[i] = 0x0000ffu;
    }
    // Edges are smoothed, so each colour must cover about as many pixels about the same
    // middle; a wrong turn, mirror or place moves a middle by pixels. (SDL turning the plain
    // texture itself misses by up to 1.3 pixels and 8% of the area on these.)
    for (Uint32 colour : {0xff0000u, 0x0000ffu}) {
      SCOPED_TRACE(colour == 0xff0000u ? "red" : "blue");
      Area want = AreaOf(exact, rig.surface->w, colour),
           got = AreaOf(drawn, rig.surface->w, colour);
      ASSERT_GT(want.pixels, 300);
      EXPECT_NEAR(got.pixels, want.pixels, want.pixels / 25);
      EXPECT_NEAR(got.x, want.x, 0.35);
      EXPECT_NEAR(got.y, want.y, 0.35);
    }
    rig.world.DestroyImmediate(sr->gameObject());
  }
}

TEST_F(TurnedSpritesTest, ATurnedSpriteIsTurnedOnceAndThenCopied) {
  SpriteRenderer* sr = Flag(30);
  SpriteCache& cache = rig.scene->sprites();
  rig.Frame();  // a turn seen once may be a sprite that keeps turning: turned while drawn
  EXPECT_EQ(rig.scene->stats().turnedCopies, 0);
  EXPECT_EQ(cache.turnsMade(), 0);
  for (int i = 0; i < 3; ++i) {
    rig.Frame();
    EXPECT_EQ(rig.scene->stats().turnedCopies, 1);
  }
  EXPECT_EQ(cache.turnsMade(), 1);
  EXPECT_GT(cache.turnedBytes(), 0u);
  // A tint is part of the copy: a new colour is a new copy, and it shows.
  sr->color = {0, 1, 0, 1};
  rig.Frame();
  rig.Frame();
  EXPECT_EQ(cache.turnsMade(), 2);
  EXPECT_EQ(rig.Count({0, 0, 0}, 8) + rig.Count({0, 255, 0}, 8) > 90 * 160 - 200, true);

  // Upright again, the turned copies go unused and are released in time.
  sr->transform().localRotation = engine::Quat::Euler(0, 0, 0);
  for (uint64_t i = 0; i <= SpriteCache::kKeepTurnFrames + 30; ++i) rig.Frame();
  EXPECT_EQ(rig.scene->stats().turnedCopies, 0);
  EXPECT_EQ(cache.turnedBytes(), 0u);
}

TEST_F(TurnedSpritesTest, ASpriteThatKeepsTurningIsTurnedWhileDrawn) {
  SpriteRenderer* sr = Flag(0);
  for (int i = 1; i <= 5; ++i) {
    sr->transform().localRotation = engine::Quat::Euler(0, 0, 3.0f * float(i));
    rig.Frame();
    EXPECT_EQ(rig.scene->stats().sprites, 1);
    EXPECT_GT(rig.Count({255, 0, 0}, 8), 1000);
  }
  EXPECT_EQ(rig.scene->sprites().turnsMade(), 0);
}

TEST_F(TurnedSpritesTest, NewTurnsAreRationedAndTheRestStillShowTurned) {
  // More new angles in one frame than a frame may turn, all on one spot: the last is on top.
  const int n = SpriteCache::kNewTurnsPerFrame + 5;
  for (int i = 0; i < n; ++i) Flag(float(i) - 90)->sortingOrder = i;
  rig.Frame();
  EXPECT_EQ(rig.scene->stats().turnedCopies, 0);
  std::vector<Uint32> first = Pixels();
  rig.Frame();
  EXPECT_EQ(rig.scene->stats().sprites, n);
  EXPECT_EQ(rig.scene->stats().turnedCopies, SpriteCache::kNewTurnsPerFrame);
  rig.Frame();  // the rest are turned now
  EXPECT_EQ(rig.scene->stats().turnedCopies, n);
  EXPECT_EQ(rig.scene->sprites().turnsMade(), n);
  // Turned while drawn or from copies, the flags cover the same: within SDL's own turn's
  // error along their edges.
  std::vector<Uint32> last = Pixels();
  for (Uint32 colour : {0xff0000u, 0x0000ffu}) {
    int before = AreaOf(first, rig.surface->w, colour).pixels;
    int now = AreaOf(last, rig.surface->w, colour).pixels;
    EXPECT_GT(before, 300);
    EXPECT_NEAR(now, before, before / 10);
  }
}

TEST_F(TurnedSpritesTest, TurnedCopiesStayUnderTheirCapAndPastItAreTurnedWhenDrawn) {
  SpriteCache& cache = rig.scene->sprites();
  cache.SetTurnedBytesCap(3 * 64 * 64 * 4);  // room for two or three 50-pixel flags turned
  for (int i = 0; i < 6; ++i) Flag(10.0f * float(i + 1))->sortingOrder = i;
  for (int i = 0; i < 3; ++i) rig.Frame();
  EXPECT_LE(cache.turnedBytes(), size_t(3 * 64 * 64 * 4));
  EXPECT_GE(cache.turnsMade(), 2);
  EXPECT_LT(cache.turnsMade(), 6);
  EXPECT_EQ(rig.scene->stats().sprites, 6);
  EXPECT_GT(rig.Count({255, 0, 0}, 8), 1000);  // the top flag, turned the slow way
}

TEST(TurnedSpriteCacheTest, AnAcceleratedRendererTurnsForItself) {
  RenderRig rig;
  // The same software renderer, but a cache that doesn't bake (as for a GPU).
  SpriteCache cache(rig.renderer, false);
  cache.BeginFrame();
  const engine::Sprite& red = *engine::Resources::LoadSprite("Sprites/T/red");
  EXPECT_EQ(cache.GetTurned(red, 40, 40, engine::Color::White(), 30, 20, 20, false, false).texture,
            nullptr);
  EXPECT_EQ(cache.turnsMade(), 0);
}

}  // namespace
}  // namespace gumdrop::desktop
