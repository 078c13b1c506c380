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
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Watched.h"

namespace gumdrop::engine {

class Physics2D;

class Collider2D : public Component, private TransformWatch {
 public:
  // Shape fields are written whole (see Watched): the physics keeps the shape's bound until its
  // shape or its transform changes.
  Watched<Vec2, Collider2D> offset{this};  // shape centre in the object's local space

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
  Collider2D(const Collider2D& other)
      : Component(other), TransformWatch(), offset(this, other.offset), shape_(other.shape_) {}
  Collider2D& operator=(const Collider2D&) = delete;

  /// A shape field changed: the physics works the bound out again before its next query.
  void ValueChanged() { TransformChanged(); }

 private:
  friend class Physics2D;
  template <class T, class Owner>
  friend class Watched;
  void TransformChanged() override;

  Shape shape_ = Shape::Other;
  // Kept by the Physics2D that lists this collider (a copy starts unlisted): the bound worked
  // out at the last query after a change, and the cells of its grid the bound is filed under.
  struct Listing {
    Listing() = default;
    Listing(const Listing&) {}
    Listing& operator=(const Listing&) = delete;
    void Reset() {
      physics = nullptr;
      center = {};
      radius = 0;
      x0 = y0 = 0;
      x1 = y1 = -1;
      wide = changed = false;
      seen = 0;
    }
    Physics2D* physics = nullptr;
    Vec2 center;
    float radius = 0;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // cells filed under (none when x1 < x0)
    bool wide = false;     // filed with the shapes every query tests (too large or unbounded)
    bool changed = false;  // waiting for its bound to be worked out again
    uint64_t seen = 0;     // the query that last tested it
  };
  Listing listing_;
};

}  // namespace gumdrop::engine
