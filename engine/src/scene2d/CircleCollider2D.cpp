/*
 * Tests a circle against points, other circles and rays in world space. Each test takes its centre
 * and radius from the transform at the time of the call, so nothing here needs refreshing after a
 * move.
 */
#include "gumdrop/engine/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "LoadFields.h"
#include "gumdrop/engine/SceneObject.h"

namespace gumdrop::engine {

float CircleCollider2D::WorldRadius() const {
  Vec3 s = transform().lossyScale();
  // A circle stays a circle under uneven scale by taking the larger axis: radius 0.5 at scale (2,
  // -3) gives 1.5. BoundOf in Physics2D repeats this formula and must change with it.
  return radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

Rect CircleCollider2D::WorldBounds() const {
  Vec2 c = WorldCenter();
  float r = WorldRadius();
  return {c.x - r, c.y - r, 2 * r, 2 * r};
}

float CircleCollider2D::BoundingRadius(Vec3 s) const {
  return radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

bool CircleCollider2D::OverlapPoint(Vec2 p) const {
  float r = WorldRadius();
  return (p - WorldCenter()).SqrLength() <= r * r + 1e-6f;
}

bool CircleCollider2D::OverlapCircle(Vec2 center, float other) const {
  float r = WorldRadius() + other;
  return (center - WorldCenter()).SqrLength() <= r * r + 1e-6f;
}

// Needs dir to be of unit length. On a miss, t and normal are left untouched.
bool CircleCollider2D::IntersectRay(Vec2 origin, Vec2 dir, float maxDistance, float& t,
                                    Vec2& normal) const {
  Vec2 c = WorldCenter();
  float r = WorldRadius();
  Vec2 m = origin - c;
  float cc = m.SqrLength() - r * r;
  // A ray that starts inside hits at once, with a normal facing back along it.
  if (cc <= 0) {
    t = 0;
    normal = -dir;
    return true;
  }
  // |m + dir·t| = r with |dir| = 1: t² + 2bt + cc = 0.
  float b = Vec2::Dot(m, dir);
  if (b > 0) return false;  // outside and pointing away
  float disc = b * b - cc;
  if (disc < 0) return false;
  // The smaller root is the entry point: from (-3, 0) along (1, 0) to a unit circle at the origin,
  // b = -3, cc = 8 and disc = 1, so hit = 2.
  float hit = -b - std::sqrt(disc);
  if (hit < 0) hit = 0;
  if (hit > maxDistance) return false;
  t = hit;
  normal = (m + dir * hit).Normalized();
  return true;
}

Status CircleCollider2D::Load(const nlohmann::json& json, TemplateLoadContext&) {
  scene2d_detail::LoadFields f(json);
  float r = radius;
  if (f.r().Get("radius", r)) {
    if (r < 0)
      f.Error("radius", "must not be negative");
    else
      radius = r;
  }
  Vec2 off = offset;
  f.r().Get("offset", off);
  offset = off;
  f.Enabled(*this);
  return f.Finish();
}

}  // namespace gumdrop::engine
