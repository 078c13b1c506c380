/*
 * Checks how Camera converts between screen pixels, viewport fractions and world units, which
 * camera a World names as main, and how Screen keeps its size and safe area. The camera takes its
 * aspect from the Screen service of its own World, so the tests set the size there and not on the
 * camera. Each test, and each case of the round trip, builds a new World, so no size or camera
 * carries over.
 */
#include <gtest/gtest.h>

#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Screen.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;

namespace {

TEST(CameraTest, ScreenWorldRoundTripAtSeveralAspects) {
  struct Case {
    int w, h;
    float size;
    Vec3 pos;
    float turn;
  };
  // Portrait, landscape and square screens, with the camera off the origin in some; the last case
  // is turned, so that position and rotation have to combine.
  const Case cases[] = {
      {720, 1280, 5, {0, 0, -10}, 0},    {1080, 2400, 4, {3, -2, -10}, 0},
      {1280, 720, 5.3f, {-7, 1, -5}, 0}, {600, 600, 1, {0, 0, 0}, 0},
      {720, 1280, 5, {1, 2, -10}, 30},
  };
  for (const Case& k : cases) {
    World w;
    w.Service<Screen>().SetSize(k.w, k.h);
    SceneObject* o = w.CreateObject("cam");
    o->transform().localPosition = k.pos;
    o->transform().localRotation = Quat::Euler(0, 0, k.turn);
    auto* cam = o->AddComponent<Camera>();
    cam->orthographicSize = k.size;
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
    EXPECT_FLOAT_EQ(cam->aspect(), float(k.w) / float(k.h));

    // The screen centre is the camera's position; a screen point's z is its distance ahead.
    Vec3 c = cam->ScreenToWorldPoint({k.w / 2.0f, k.h / 2.0f, 10});
    EXPECT_NEAR(c.x, k.pos.x, 1e-4f);
    EXPECT_NEAR(c.y, k.pos.y, 1e-4f);
    EXPECT_NEAR(c.z, k.pos.z + 10, 1e-4f);
    // Only an unturned camera has its screen edges along the world axes. For 720x1280 at size 5
    // the top lies 5 units up, the right edge 5 × 0.5625 = 2.8125 across, and a unit covers 1280 /
    // 10 = 128 pixels.
    if (k.turn == 0) {
      // The top edge is orthographicSize above, the right edge size × aspect to the right.
      Vec3 top = cam->ScreenToWorldPoint({k.w / 2.0f, float(k.h), 0});
      EXPECT_NEAR(top.y, k.pos.y + k.size, 1e-4f);
      Vec3 right = cam->ScreenToWorldPoint({float(k.w), k.h / 2.0f, 0});
      EXPECT_NEAR(right.x, k.pos.x + k.size * cam->aspect(), 1e-4f);
      Vec3 lowerLeft = cam->ScreenToWorldPoint({0, 0, 0});
      EXPECT_NEAR(lowerLeft.y, k.pos.y - k.size, 1e-4f);
      EXPECT_NEAR(cam->PixelsPerUnit(), k.h / (2 * k.size), 1e-3f);
    }
    // The last point lies off the left edge: conversion must not clamp to the screen.
    for (Vec3 s :
         {Vec3{0, 0, 0}, Vec3{123, 456, 3}, Vec3{float(k.w), float(k.h), 0}, Vec3{-50, 2000, 1}}) {
      Vec3 world = cam->ScreenToWorldPoint(s);
      Vec3 back = cam->WorldToScreenPoint(world);
      // Looser than the world checks, because a small world error is multiplied by the pixels per
      // unit, 300 in the 600x600 case.
      EXPECT_NEAR(back.x, s.x, 1e-2f);
      EXPECT_NEAR(back.y, s.y, 1e-2f);
      EXPECT_NEAR(back.z, s.z, 1e-4f);
      Vec3 vp = cam->ScreenToViewportPoint(s);
      EXPECT_NEAR(vp.x, s.x / k.w, 1e-6f);
      EXPECT_NEAR(vp.y, s.y / k.h, 1e-6f);
      Vec3 viaViewport = cam->ViewportToWorldPoint(vp);
      EXPECT_NEAR(viaViewport.x, world.x, 1e-4f);
    }
  }
}

TEST(CameraTest, TurnedCameraTurnsTheView) {
  World w;
  SceneObject* o = w.CreateObject("cam");
  o->transform().localRotation = Quat::Euler(0, 0, 90);
  auto* cam = o->AddComponent<Camera>();
  // The screen's top centre lies to the left of a camera turned a quarter counter-clockwise.
  Vec3 top = cam->ScreenToWorldPoint({360, 1280, 0});
  // Unturned, this point would be (0, 5) at the default size of 5; a quarter turn takes it to (-5,
  // 0).
  EXPECT_NEAR(top.x, -5, 1e-4f);
  EXPECT_NEAR(top.y, 0, 1e-4f);
}

TEST(CameraTest, MainPrefersTheTaggedEnabledCamera) {
  World w;
  EXPECT_EQ(Camera::main(w), nullptr);
  auto* first = w.CreateObject("a")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(w), first);
  SceneObject* tagged = w.CreateObject("Main Camera");
  tagged->tag = "MainCamera";
  auto* mainCam = tagged->AddComponent<Camera>();
  // The lower depth puts this camera first in AllCameras although it was made second, while main
  // picks it for its tag.
  mainCam->depth = -1;
  EXPECT_EQ(Camera::main(w), mainCam);
  EXPECT_EQ(Camera::main(), mainCam);
  std::vector<Camera*> all;
  Camera::AllCameras(w, all);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], mainCam);
  // A camera drops out in either of two ways: disabled itself, as here, or through its inactive
  // object, as below.
  mainCam->SetEnabled(false);
  EXPECT_EQ(Camera::main(w), first);
  first->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(w), nullptr);
}

TEST(ScreenTest, DefaultsAndSafeArea) {
  World w;
  EXPECT_EQ(Screen::Of(w).width(), 720);
  EXPECT_EQ(Screen::Of(w).height(), 1280);
  EXPECT_EQ(w.FindService<Screen>(), nullptr);  // asking does not create it
  Screen& s = w.Service<Screen>();
  s.SetSize(1080, 2340);
  EXPECT_EQ(s.safeArea(), (Rect{0, 0, 1080, 2340}));
  s.SetSafeArea({0, 80, 1080, 2400});  // clipped to the screen
  // From y 80 the requested height would reach 2480, so it is cut to 2340 - 80 = 2260.
  EXPECT_EQ(s.safeArea(), (Rect{0, 80, 1080, 2260}));
  s.SetSize(0, -5);
  // Sizes below 1 become 1, so dividing by the height stays possible.
  EXPECT_EQ(s.width(), 1);
  EXPECT_EQ(s.height(), 1);
}

}  // namespace
