// A rectangle collider: `size` in local units around `offset`, turned with the object's z rotation
// and stretched by its lossy scale.
#pragma once

#include "gumdrop/engine/Collider2D.h"

namespace gumdrop::engine {

class BoxCollider2D : public Collider2D {
  GUMDROP_COMPONENT(BoxCollider2D)
 public:
  BoxCollider2D() : Collider2D(Shape::Box) {}
  BoxCollider2D(const BoxCollider2D& other) : Collider2D(other), size(this, other.size) {}
  Watched<Vec2, Collider2D> size{this, Vec2{1, 1}};

  /// Half extents in world units (scale applied, rotation not).
  Vec2 WorldHalfExtents() const;
  /// Rotation of the box about z, degrees.
  float WorldAngle() const;

  Rect WorldBounds() const override;
  float BoundingRadius(Vec3 lossyScale) const override;
  bool OverlapPoint(Vec2 p) const override;
  bool OverlapCircle(Vec2 center, float radius) const override;
  bool IntersectRay(Vec2 origin, Vec2 dir, float maxDistance, float& t,
                    Vec2& normal) const override;

  /// Fields: "size" [w, h] (not negative), "offset" [x, y].
  Status Load(const nlohmann::json& json, TemplateLoadContext& ctx) override;
};

}  // namespace gumdrop::engine
