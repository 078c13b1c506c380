/*
 * Answers overlap, bounds and ray queries for a box that may be moved, scaled and turned. Each
 * point or ray query moves its input into the box's own axes, where the box is a plain rectangle
 * of plus and minus the half extents around zero. Only the ray's hit normal has to be turned back
 * into world axes.
 */
#include "gumdrop/engine/BoxCollider2D.h"

#include <algorithm>
#include <cmath>

#include "LoadFields.h"
#include "gumdrop/engine/SceneObject.h"

namespace gumdrop::engine {

namespace {
// Turns `v` by the angle whose cosine and sine are given. Passing -s turns it back, which is how
// the queries go from world to box axes.
Vec2 Rotate(Vec2 v, float c, float s) {
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

// The absolute value handles mirrored objects: size 2 by 1 with scale (-3, 1) gives (3, 0.5). The
// clamp and slab code need extents that are not negative.
Vec2 BoxCollider2D::WorldHalfExtents() const {
  Vec3 s = transform().lossyScale();
  return {std::fabs(size->x * s.x) * 0.5f, std::fabs(size->y * s.y) * 0.5f};
}

float BoxCollider2D::WorldAngle() const {
  return transform().rotation().ZDegrees();
}

Rect BoxCollider2D::WorldBounds() const {
  Vec2 c = WorldCenter(), h = WorldHalfExtents();
  float a = WorldAngle() * kDeg2Rad, co = std::fabs(std::cos(a)), si = std::fabs(std::sin(a));
  // The upright rectangle around the turned box: half extents (2, 1) at 90 degrees give ex = 1 and
  // ey = 2.
  float ex = h.x * co + h.y * si, ey = h.x * si + h.y * co;
  return {c.x - ex, c.y - ey, 2 * ex, 2 * ey};
}

// Half the diagonal, so it covers the box at any angle: size (3, 4) at scale 1 gives 2.5. It is
// measured from the box centre and leaves the offset out.
float BoxCollider2D::BoundingRadius(Vec3 s) const {
  return 0.5f * std::hypot(size->x * s.x, size->y * s.y);
}

bool BoxCollider2D::OverlapPoint(Vec2 p) const {
  Vec2 h = WorldHalfExtents();
  float a = WorldAngle() * kDeg2Rad;
  Vec2 l = Rotate(p - WorldCenter(), std::cos(a), -std::sin(a));
  // A small tolerance so that a point on an edge counts despite rounding of the rotation.
  constexpr float kEps = 1e-5f;
  return std::fabs(l.x) <= h.x + kEps && std::fabs(l.y) <= h.y + kEps;
}

bool BoxCollider2D::OverlapCircle(Vec2 center, float radius) const {
  Vec2 h = WorldHalfExtents();
  float a = WorldAngle() * kDeg2Rad;
  Vec2 l = Rotate(center - WorldCenter(), std::cos(a), -std::sin(a));
  // The point of the box closest to the circle's centre; a centre inside stays as it is and gives
  // distance 0. With half extents (1, 1) and a centre at (4, 5), nearest is (1, 1), so a radius of
  // 5 just touches.
  Vec2 nearest{std::clamp(l.x, -h.x, h.x), std::clamp(l.y, -h.y, h.y)};
  return (l - nearest).SqrLength() <= radius * radius + 1e-6f;
}

bool BoxCollider2D::IntersectRay(Vec2 origin, Vec2 dir, float maxDistance, float& t,
                                 Vec2& normal) const {
  Vec2 h = WorldHalfExtents();
  float a = WorldAngle() * kDeg2Rad, c = std::cos(a), s = std::sin(a);
  Vec2 o = Rotate(origin - WorldCenter(), c, -s);
  // Turning keeps lengths, so `t` found in box axes holds for the world ray too. It counts in
  // multiples of `dir`, and is a distance only when `dir` has length 1.
  Vec2 d = Rotate(dir, c, -s);
  if (std::fabs(o.x) <= h.x && std::fabs(o.y) <= h.y) {
    t = 0;
    normal = -dir;
    return true;
  }
  // Slab test: the ray is inside the box while it is inside both pairs of sides.
  float tEnter = 0, tExit = maxDistance;
  Vec2 enterNormal;
  const float oc[2] = {o.x, o.y}, dc[2] = {d.x, d.y}, hc[2] = {h.x, h.y};
  for (int axis = 0; axis < 2; ++axis) {
    // A ray parallel to this pair of sides either misses or is not limited by them; dividing would
    // blow up.
    if (std::fabs(dc[axis]) < 1e-12f) {
      if (std::fabs(oc[axis]) > hc[axis]) return false;
      continue;
    }
    float inv = 1.0f / dc[axis];
    float t1 = (-hc[axis] - oc[axis]) * inv, t2 = (hc[axis] - oc[axis]) * inv;
    float sign = -1;  // entering through the negative side
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1;
    }
    // The latest entry decides the side that is hit. From (-3, 0) along (1, 0) with half extents
    // (1, 1), x gives 2 to 4 and y is parallel, so t = 2 with normal (-1, 0).
    if (t1 > tEnter) {
      tEnter = t1;
      enterNormal = axis == 0 ? Vec2{sign, 0} : Vec2{0, sign};
    }
    tExit = std::min(tExit, t2);
    if (tEnter > tExit) return false;
  }
  if (tEnter > maxDistance) return false;
  t = tEnter;
  normal = Rotate(enterNormal, c, s);
  return true;
}

Status BoxCollider2D::Load(const nlohmann::json& json, TemplateLoadContext&) {
  scene2d_detail::LoadFields f(json);
  // Read into a copy so that a rejected size never reaches the collider. Zero is allowed, and
  // loading goes on after an error.
  Vec2 sz = size;
  if (f.r().Get("size", sz)) {
    if (sz.x < 0 || sz.y < 0)
      f.Error("size", "must not be negative");
    else
      size = sz;
  }
  Vec2 off = offset;
  f.r().Get("offset", off);
  offset = off;
  f.Enabled(*this);
  return f.Finish();
}

}  // namespace gumdrop::engine
