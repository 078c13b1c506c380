// Base of the 2D collision shapes used by point, circle and ray queries (Physics2D).
//
// A collider's shape is its authored size and offset placed by its object's world transform:
// position, rotation about z and lossy scale. Its layer is its object's layer. While active and
// enabled it is listed with its World's Physics2D service; a disabled, inactive or destroyed
// collider is never reported by a query.
#pragma once

#include <cstdint>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"

namespace gumdrop::engine {

class Collider2D : public Component {
 public:
  Vec2 offset;  // shape centre in the object's local space

  /// World-space centre of the shape (the offset placed by the transform).
  Vec2 WorldCenter() const;
  /// Axis-aligned bounding box in world units.
  virtual Rect WorldBounds() const = 0;

  virtual bool OverlapPoint(Vec2 p) const = 0;
  virtual bool OverlapCircle(Vec2 center, float radius) const = 0;
  /// First crossing of the ray origin + dir·t, t in [0, maxDistance], dir a unit vector. A ray
  /// that starts inside the shape hits at t = 0 with normal -dir.
  virtual bool IntersectRay(Vec2 origin, Vec2 dir, float maxDistance, float& t,
                            Vec2& normal) const = 0;

  /// Radius of a circle about the shape's centre that holds the whole shape, for a shape placed
  /// with this lossy scale (any rotation). Queries skip a shape whose circle is plainly missed.
  virtual float BoundingRadius(Vec3 lossyScale) const;

  /// Bit of this collider's layer, for layer masks.
  uint32_t LayerBit() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

  // The engine's own shapes, which queries bound without a virtual call.
  enum class Shape : uint8_t { Other, Circle, Box };
  explicit Collider2D(Shape shape) : shape_(shape) {}
  Collider2D() = default;

 private:
  friend class Physics2D;
  Shape shape_ = Shape::Other;
};

}  // namespace gumdrop::engine
