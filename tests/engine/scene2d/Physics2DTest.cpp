#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "gumdrop/engine/BoxCollider2D.h"
#include "gumdrop/engine/CircleCollider2D.h"
#include "gumdrop/engine/Physics2D.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;

namespace {

struct Physics2DTest : ::testing::Test {
  World w;
  int item = Layers::NameToLayer("Item");
  int square = Layers::NameToLayer("Square");

  BoxCollider2D* Box(const char* name, Vec3 pos, Vec2 size, int layer = 0) {
    SceneObject* o = w.CreateObject(name);
    o->transform().localPosition = pos;
    o->layer = layer;
    auto* b = o->AddComponent<BoxCollider2D>();
    b->size = size;
    return b;
  }
  CircleCollider2D* Circle(const char* name, Vec3 pos, float r, int layer = 0) {
    SceneObject* o = w.CreateObject(name);
    o->transform().localPosition = pos;
    o->layer = layer;
    auto* c = o->AddComponent<CircleCollider2D>();
    c->radius = r;
    return c;
  }
};

TEST_F(Physics2DTest, RaycastReturnsHitsNearestFirstAndNeverPastTheBuffer) {
  // Created far to near, so creation order cannot pass for distance order.
  auto* far = Box("far", {9, 0, 0}, {1, 1});
  auto* mid = Circle("mid", {6, 0, 0}, 0.5f);
  auto* near = Box("near", {3, 0, 0}, {1, 1});
  Box("off the ray", {3, 5, 0}, {1, 1});

  std::array<RaycastHit2D, 5> all{};
  int n = Physics2D::Raycast(w, {0, 0}, {2, 0}, Physics2D::kInfinity, Layers::kAll, all);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(all[0].collider, near);
  EXPECT_EQ(all[1].collider, mid);
  EXPECT_EQ(all[2].collider, far);
  EXPECT_NEAR(all[0].distance, 2.5f, 1e-5f);
  EXPECT_NEAR(all[0].point.x, 2.5f, 1e-5f);
  EXPECT_NEAR(all[0].normal.x, -1, 1e-5f);
  EXPECT_NEAR(all[1].distance, 5.5f, 1e-5f);
  EXPECT_NEAR(all[1].normal.x, -1, 1e-5f);
  EXPECT_EQ(all[3].collider, nullptr);  // untouched

  // A buffer of two, with a sentinel right after it: the two nearest, nothing written beyond.
  std::array<RaycastHit2D, 3> guarded{};
  RaycastHit2D sentinel;
  sentinel.distance = -42;
  guarded[2] = sentinel;
  n = Physics2D::Raycast(w, {0, 0}, {1, 0}, 100, Layers::kAll, std::span(guarded.data(), 2));
  ASSERT_EQ(n, 2);
  EXPECT_EQ(guarded[0].collider, near);
  EXPECT_EQ(guarded[1].collider, mid);
  EXPECT_EQ(guarded[2].collider, nullptr);
  EXPECT_EQ(guarded[2].distance, -42);
  EXPECT_NEAR(guarded[0].fraction, 0.025f, 1e-6f);

  // An empty buffer takes nothing; a short ray stops before the far ones.
  EXPECT_EQ(Physics2D::Raycast(w, {0, 0}, {1, 0}, 100, Layers::kAll, std::span<RaycastHit2D>()), 0);
  EXPECT_EQ(Physics2D::Raycast(w, {0, 0}, {1, 0}, 4, Layers::kAll, all), 1);
  EXPECT_EQ(Physics2D::Raycast(w, {0, 0}, {0, 0}, 100, Layers::kAll, all), 0);
}

TEST_F(Physics2DTest, LinecastAndSingleRaycastGiveTheNearest) {
  auto* a = Box("a", {0, 3, 0}, {2, 2});
  Box("b", {0, 6, 0}, {2, 2});
  RaycastHit2D h = Physics2D::Linecast(w, {0, 0}, {0, 10});
  ASSERT_TRUE(h);
  EXPECT_EQ(h.collider, a);
  EXPECT_NEAR(h.point.y, 2, 1e-5f);
  EXPECT_NEAR(h.normal.y, -1, 1e-5f);
  EXPECT_NEAR(h.fraction, 0.2f, 1e-5f);
  EXPECT_FALSE(Physics2D::Linecast(w, {0, 0}, {0, 1.5f}));  // stops short
  EXPECT_EQ(Physics2D::Raycast(w, {0, 0}, {0, 1}).collider, a);
  EXPECT_FALSE(Physics2D::Raycast(w, {0, 0}, {0, -1}));

  // Starting inside a shape hits it at once, facing back along the ray.
  RaycastHit2D inside = Physics2D::Raycast(w, {0, 3}, {1, 0});
  EXPECT_EQ(inside.collider, a);
  EXPECT_EQ(inside.distance, 0);
  EXPECT_NEAR(inside.normal.x, -1, 1e-6f);
}

TEST_F(Physics2DTest, LayerMasksFilter) {
  auto* it = Box("item", {0, 0, 0}, {1, 1}, item);
  auto* sq = Box("square", {0, 0, 1}, {1, 1}, square);
  uint32_t itemMask = Layers::GetMask({"Item"}), squareMask = Layers::GetMask({"Square"});
  EXPECT_EQ(Physics2D::OverlapPoint(w, {0.2f, 0.2f}, itemMask), it);
  EXPECT_EQ(Physics2D::OverlapPoint(w, {0.2f, 0.2f}, squareMask), sq);
  EXPECT_EQ(Physics2D::OverlapPoint(w, {0.2f, 0.2f}, Layers::GetMask({"UI"})), nullptr);
  EXPECT_EQ(Physics2D::Raycast(w, {-5, 0}, {1, 0}, 10, squareMask).collider, sq);
  EXPECT_EQ(Physics2D::OverlapCircle(w, {1.2f, 0}, 0.75f, itemMask), it);
  EXPECT_EQ(Physics2D::OverlapCircle(w, {1.2f, 0}, 0.6f, itemMask), nullptr);
  // Both layers: the one nearer the camera (smaller z) first.
  std::array<Collider2D*, 4> buf{};
  ASSERT_EQ(Physics2D::OverlapPointAll(w, {0, 0}, itemMask | squareMask, buf), 2);
  EXPECT_EQ(buf[0], it);
  EXPECT_EQ(buf[1], sq);
  ASSERT_EQ(Physics2D::OverlapPointAll(w, {0, 0}, itemMask | squareMask, std::span(buf.data(), 1)),
            1);
  EXPECT_EQ(buf[0], it);
}

TEST_F(Physics2DTest, InactiveDisabledAndDestroyedCollidersAreNeverHit) {
  auto* a = Box("a", {0, 0, 0}, {1, 1});
  auto* b = Box("b", {0, 0, 0}, {1, 1});
  auto* c = Circle("c", {0, 0, 0}, 1);
  SceneObject* parent = w.CreateObject("parent");
  auto* child = Box("child", {0, 0, 0}, {1, 1});
  child->transform().SetParent(&parent->transform());

  std::array<Collider2D*, 8> buf{};
  ASSERT_EQ(Physics2D::OverlapPointAll(w, {0, 0}, Layers::kAll, buf), 4);

  a->gameObject()->SetActive(false);
  b->SetEnabled(false);
  w.Destroy(c->gameObject());  // released only at the end of the frame, gone from queries now
  parent->SetActive(false);    // inactive through its parent
  EXPECT_EQ(Physics2D::OverlapPointAll(w, {0, 0}, Layers::kAll, buf), 0);
  std::array<RaycastHit2D, 8> hits{};
  EXPECT_EQ(Physics2D::Raycast(w, {-5, 0}, {1, 0}, 10, Layers::kAll, hits), 0);
  EXPECT_FALSE(Physics2D::Linecast(w, {-5, 0}, {5, 0}));
  w.Step();
  EXPECT_EQ(w.FindService<Physics2D>()->colliders().size(), 0u);

  // Back on: found again; a template's collider never counts.
  b->SetEnabled(true);
  SceneObject* tmpl = w.CreateTemplate("T");
  tmpl->AddComponent<BoxCollider2D>()->size = {5, 5};
  EXPECT_EQ(Physics2D::OverlapPoint(w, {0, 0}), b);
  EXPECT_EQ(Physics2D::OverlapPointAll(w, {0, 0}, Layers::kAll, buf), 1);
  // A clone of the template does.
  SceneObject* clone = w.Instantiate(tmpl, {10, 0, 0}, Quat::Identity());
  EXPECT_EQ(Physics2D::OverlapPoint(w, {11, 1}), clone->GetComponent<BoxCollider2D>());
}

TEST_F(Physics2DTest, RotatedAndScaledBoxes) {
  // A 2 x 0.5 box turned 90°: it stands upright.
  auto* b = Box("b", {5, 0, 0}, {2, 0.5f});
  b->transform().localRotation = Quat::Euler(0, 0, 90);
  EXPECT_TRUE(Physics2D::OverlapPoint(w, {5, 0.9f}));
  EXPECT_TRUE(Physics2D::OverlapPoint(w, {5.2f, -0.9f}));
  EXPECT_FALSE(Physics2D::OverlapPoint(w, {5.9f, 0}));
  // Under a parent scaled ×3 and moved: offset and size scale with it.
  SceneObject* parent = w.CreateObject("parent");
  parent->transform().localPosition = {0, 10, 0};
  parent->transform().localScale = {3, 3, 1};
  auto* s = Box("s", {0, 0, 0}, {1, 1});
  s->offset = {1, 0};
  s->transform().SetParent(&parent->transform(), false);
  EXPECT_NEAR(s->WorldCenter().x, 3, 1e-5f);
  EXPECT_EQ(Physics2D::OverlapPoint(w, {4.4f, 11.4f}), s);
  EXPECT_EQ(Physics2D::OverlapPoint(w, {4.6f, 10}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint(w, {1.6f, 8.6f}), s);
  // A 45° square: corners on the axes, the ray enters on a slanted face.
  auto* d = Box("d", {0, -10, 0}, {2, 2});
  d->transform().localRotation = Quat::Euler(0, 0, 45);
  EXPECT_TRUE(Physics2D::OverlapPoint(w, {1.4f, -10}));
  EXPECT_FALSE(Physics2D::OverlapPoint(w, {0.9f, -9.1f}));
  RaycastHit2D h = Physics2D::Raycast(w, {-5, -10}, {1, 0});
  ASSERT_EQ(h.collider, d);
  EXPECT_NEAR(h.point.x, -std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(h.normal.x, -std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(std::fabs(h.normal.y), std::sqrt(0.5f), 1e-4f);
  Rect bb = d->WorldBounds();
  EXPECT_NEAR(bb.width, 2 * std::sqrt(2.0f), 1e-4f);
}

TEST_F(Physics2DTest, OverlapPointOnCirclesAndBoxes) {
  auto* c = Circle("c", {0, 0, 0}, 1);
  c->offset = {0.5f, 0};
  c->transform().localScale = {2, 0.5f, 1};  // radius takes the larger scale
  auto* b = Box("b", {10, 0, 0}, {2, 1});
  struct Case {
    Vec2 p;
    Collider2D* expected;
  };
  const Case cases[] = {
      {{1, 0}, c},     {{2.9f, 0}, c},        {{3.1f, 0}, nullptr},
      {{1, 1.9f}, c},  {{-1.1f, 0}, nullptr}, {{11, 0.5f}, b},
      {{9, -0.5f}, b}, {{11.1f, 0}, nullptr}, {{10, 0.6f}, nullptr},
  };
  for (const Case& k : cases)
    EXPECT_EQ(Physics2D::OverlapPoint(w, k.p), k.expected) << k.p.x << "," << k.p.y;
  // The current-World form answers the same.
  EXPECT_EQ(Physics2D::OverlapPoint(Vec2{1, 0}), c);
  // Ray into the circle from above: enters at its top.
  RaycastHit2D h = Physics2D::Raycast(w, {1, 5}, {0, -1}, 10, Layers::kAll);
  EXPECT_EQ(h.collider, c);
  EXPECT_NEAR(h.point.y, 2, 1e-4f);
  EXPECT_NEAR(h.normal.y, 1, 1e-4f);
}

}  // namespace

// Queries skip a shape by a quick look at a circle around it and test the exact shape only
// where that circle is reached: whatever the parents, offsets, scales and rotations, they find
// exactly what testing every shape exactly finds, grazing hits and far-out fields included.
TEST_F(Physics2DTest, QueriesFindWhatTestingEveryShapeExactlyFinds) {
  Random rng(2026);
  auto pick = [&](float lo, float hi) { return rng.Range(lo, hi); };
  std::vector<Collider2D*> all;
  std::vector<SceneObject*> holders;  // the boards and rows
  // Three boards far apart, each turned and scaled, with a row holder under them, as a level
  // of several fields lays out its squares and candies.
  for (int board = 0; board < 3; ++board) {
    SceneObject* root = w.CreateObject("board");
    holders.push_back(root);
    root->transform().localPosition = {board * 1500.0f - 40, pick(-5, 5), 0};
    root->transform().localRotation = Quat::Euler(0, 0, pick(-30, 30));
    root->transform().localScale = {pick(0.5f, 2), pick(0.5f, 2), 1};
    SceneObject* row = w.CreateObject("row", root);
    row->transform().localPosition = {pick(-1, 1), pick(-1, 1), 0};
    row->transform().localRotation = Quat::Euler(0, 0, pick(-90, 90));
    holders.push_back(row);
    for (int i = 0; i < 40; ++i) {
      SceneObject* o = w.CreateObject("shape", i % 3 ? row : root);
      o->transform().localPosition = {pick(-4, 4), pick(-4, 4), pick(-1, 1)};
      o->transform().localRotation = Quat::Euler(0, 0, pick(0, 360));
      o->transform().localScale = {pick(-1.5f, 1.5f), pick(0.2f, 1.5f), 1};
      o->layer = i % 2 ? item : square;
      Collider2D* c;
      if (i % 2) {
        auto* circle = o->AddComponent<CircleCollider2D>();
        circle->radius = pick(0.1f, 0.8f);
        c = circle;
      } else {
        auto* box = o->AddComponent<BoxCollider2D>();
        box->size = {pick(0.1f, 1.5f), pick(0.1f, 1.5f)};
        c = box;
      }
      c->offset = {pick(-0.5f, 0.5f), pick(-0.5f, 0.5f)};
      all.push_back(c);
    }
  }
  const uint32_t mask = Layers::kAll;
  int hits = 0, overlaps = 0;
  auto any = [&](auto& list) {
    return list[static_cast<size_t>(rng.Range(0, static_cast<int>(list.size())))];
  };
  // The scene changing between queries as a level's does: candies moving (one of them far,
  // out of the cells it was in), boards and rows sliding, turning and scaling with everything
  // under them, a candy taken to another holder, shapes resized, a pooled candy put away, moved
  // and brought back, a shape grown past the grid's cells and back.
  auto change = [&](int kind) {
    Collider2D* c = any(all);
    Transform& t = c->transform();
    switch (kind) {
      case 0:
        t.localPosition = t.localPosition.get() + Vec3{pick(-0.3f, 0.3f), pick(-0.3f, 0.3f), 0};
        break;
      case 1:
        t.SetPosition({pick(-50, 3050), pick(-8, 8), 0});
        break;
      case 2: {
        Transform& h = any(holders)->transform();
        h.localPosition = h.localPosition.get() + Vec3{pick(-1, 1), pick(-1, 1), 0};
        break;
      }
      case 3:
        any(holders)->transform().localRotation = Quat::Euler(0, 0, pick(-60, 60));
        break;
      case 4:
        any(holders)->transform().localScale = {pick(0.5f, 2), pick(0.5f, 2), 1};
        break;
      case 5:
        t.SetParent(&any(holders)->transform(), rng.Range(0, 2) == 0);
        break;
      case 6:
        if (auto* circle = dynamic_cast<CircleCollider2D*>(c))
          circle->radius = pick(0.1f, 0.8f);
        else if (auto* box = dynamic_cast<BoxCollider2D*>(c))
          box->size = {pick(0.1f, 1.5f), pick(0.1f, 1.5f)};
        c->offset = {pick(-0.5f, 0.5f), pick(-0.5f, 0.5f)};
        break;
      case 7:
        c->gameObject()->SetActive(false);
        t.localPosition = {pick(-4, 4), pick(-4, 4), 0};
        c->gameObject()->SetActive(true);
        break;
      case 8:
        t.localScale = {40, 40, 1};
        break;
      default:
        t.localScale = {pick(0.2f, 1.5f), pick(0.2f, 1.5f), 1};
        break;
    }
  };
  for (int q = 0; q < 1200; ++q) {
    // The first half on the scene as made, the second with a change before each query.
    if (q >= 600) change(rng.Range(0, 10));
    Collider2D* target = all[static_cast<size_t>(rng.Range(0, static_cast<int>(all.size())))];
    const Vec2 c = target->WorldCenter();
    // Rays aimed near a shape, some passing just by it.
    const Vec2 origin = c + Vec2{pick(-3, 3), pick(-3, 3)};
    Vec2 dir = (c + Vec2{pick(-0.6f, 0.6f), pick(-0.6f, 0.6f)}) - origin;
    if (dir.Length() < 1e-3f) continue;
    dir = dir / dir.Length();
    const float distance = q % 5 == 0 ? Physics2D::kInfinity : pick(0.5f, 6);
    std::array<RaycastHit2D, 64> got;
    const int n = Physics2D::Raycast(w, origin, dir, distance, mask, got);
    std::vector<std::pair<float, int32_t>> expected;
    const Vec2 unit = dir / dir.Length();  // as the cast takes its direction
    for (Collider2D* s : all) {
      float t = 0;
      Vec2 normal;
      if (s->IntersectRay(origin, unit, distance, t, normal))
        expected.push_back({t, s->GetInstanceID()});
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(n, static_cast<int>(expected.size())) << "ray " << q;
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(got[static_cast<size_t>(k)].collider->GetInstanceID(),
                expected[static_cast<size_t>(k)].second)
          << "ray " << q << ", hit " << k;
      EXPECT_EQ(got[static_cast<size_t>(k)].distance, expected[static_cast<size_t>(k)].first);
    }
    hits += n;
    // A point and a circle about the same place.
    const Vec2 p = c + Vec2{pick(-0.7f, 0.7f), pick(-0.7f, 0.7f)};
    const float radius = pick(0, 0.3f);
    std::array<Collider2D*, 64> atPoint, inCircle;
    const int np = Physics2D::OverlapPointAll(w, p, mask, atPoint);
    const int nc = Physics2D::OverlapCircleAll(w, p, radius, mask, inCircle);
    int wantPoint = 0, wantCircle = 0;
    for (Collider2D* s : all) {
      wantPoint += s->OverlapPoint(p) ? 1 : 0;
      wantCircle += s->OverlapCircle(p, radius) ? 1 : 0;
    }
    EXPECT_EQ(np, wantPoint) << "point " << q;
    EXPECT_EQ(nc, wantCircle) << "circle " << q;
    overlaps += np + nc;
  }
  EXPECT_GT(hits, 600) << "the rays were aimed to hit";
  EXPECT_GT(overlaps, 600);
}

// A sleeping object's colliders are found by no query until it wakes.
TEST_F(Physics2DTest, ASleepingObjectsCollidersAreNotFound) {
  CircleCollider2D* c = Circle("candy", {0, 0, 0}, 0.5f, item);
  c->gameObject()->SetSleeping(true);
  EXPECT_EQ(Physics2D::OverlapPoint(w, {0, 0}), nullptr);
  EXPECT_EQ(Physics2D::Raycast(w, {-2, 0}, {1, 0}).collider, nullptr);
  EXPECT_EQ(Physics2D::Raycast(w, {-2, 0}, {1, 0}, 4).collider, nullptr);
  c->transform().localPosition = {0.5f, 0, 0};  // moved while asleep
  c->gameObject()->SetSleeping(false);
  EXPECT_EQ(Physics2D::OverlapPoint(w, {0.9f, 0}), c);
  EXPECT_EQ(Physics2D::Raycast(w, {-2, 0}, {1, 0}).collider, c);
  EXPECT_EQ(Physics2D::Raycast(w, {-2, 0}, {1, 0}, 4).collider, c);
}

// Shapes piled on one spot (more than a cell's list holds) are all found, and still after they
// move away from it one by one and the pile thins out.
TEST_F(Physics2DTest, APileOfShapesOnOneSpotIsFoundWhole) {
  std::vector<CircleCollider2D*> pile;
  for (int i = 0; i < 40; ++i) pile.push_back(Circle("candy", {0.1f, 0.1f, 0}, 0.2f, item));
  auto found = [&](Vec2 at) {
    std::array<Collider2D*, 64> got;
    std::array<RaycastHit2D, 64> hits;
    const int points = Physics2D::OverlapPointAll(w, at, Layers::kAll, got);
    const int rays = Physics2D::Raycast(w, at - Vec2{1, 0}, {1, 0}, 2, Layers::kAll, hits);
    EXPECT_EQ(points, rays) << "at " << at.x;
    return points;
  };
  EXPECT_EQ(found({0.1f, 0.1f}), 40);
  for (int i = 0; i < 40; ++i) {
    pile[static_cast<size_t>(i)]->transform().localPosition = {5.1f, 0.1f, 0};
    EXPECT_EQ(found({0.1f, 0.1f}), 39 - i);
    EXPECT_EQ(found({5.1f, 0.1f}), i + 1);
  }
}

// Two games side by side keep their shapes apart: moving a candy in one changes nothing the
// other's queries find.
TEST(Physics2DWorlds, EachWorldFindsOnlyItsOwnShapes) {
  World a, b;
  auto candy = [](World& w, Vec3 at) {
    SceneObject* o = w.CreateObject("candy");
    o->transform().localPosition = at;
    return o->AddComponent<CircleCollider2D>();
  };
  CircleCollider2D* inA = candy(a, {0, 0, 0});
  CircleCollider2D* inB = candy(b, {3, 0, 0});
  EXPECT_EQ(Physics2D::OverlapPoint(a, {0, 0}), inA);
  EXPECT_EQ(Physics2D::OverlapPoint(b, {0, 0}), nullptr);
  inB->transform().localPosition = {0, 0, 0};
  EXPECT_EQ(Physics2D::OverlapPoint(a, {0, 0}), inA);
  EXPECT_EQ(Physics2D::OverlapPoint(b, {0, 0}), inB);
  inA->transform().localPosition = {3, 0, 0};
  EXPECT_EQ(Physics2D::OverlapPoint(a, {0, 0}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint(b, {0, 0}), inB);
  EXPECT_EQ(Physics2D::Raycast(a, {-1, 0}, {1, 0}, 2).collider, nullptr);
  EXPECT_EQ(Physics2D::Raycast(b, {-1, 0}, {1, 0}, 2).collider, inB);
}
