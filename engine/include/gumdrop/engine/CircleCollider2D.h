// A circle collider: `radius` in local units around `offset`; the world radius takes the larger
// of the object's x and y lossy scale, so a squashed object keeps a round shape that covers it.
#pragma once

#include "gumdrop/engine/Collider2D.h"

namespace gumdrop::engine {

class CircleCollider2D : public Collider2D {
  GUMDROP_COMPONENT(CircleCollider2D)
 public:
  CircleCollider2D() : Collider2D(Shape::Circle) {}
  CircleCollider2D(const CircleCollider2D& other) : Collider2D(other), radius(this, other.radius) {}
  Watched<float, Collider2D> radius{this, 0.5f};

  float WorldRadius() const;

  Rect WorldBounds() const override;
  float BoundingRadius(Vec3 lossyScale) const override;
  bool OverlapPoint(Vec2 p) const override;
  bool OverlapCircle(Vec2 center, float radius) const override;
  bool IntersectRay(Vec2 origin, Vec2 dir, float maxDistance, float& t,
                    Vec2& normal) const override;

  /// Fields: "radius" (not negative), "offset" [x, y].
  Status Load(const nlohmann::json& json, TemplateLoadContext& ctx) override;
};

}  // namespace gumdrop::engine
