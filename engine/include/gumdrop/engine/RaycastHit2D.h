// One hit of a 2D ray or line query: which collider, where, the surface normal there, and how far
// along the query it lies. A default hit is "no hit" and tests false.
#pragma once

#include "gumdrop/engine/Math.h"

namespace gumdrop::engine {

class Collider2D;

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point;
  Vec2 normal;         // unit normal of the surface hit; -direction when the ray starts inside
  float distance = 0;  // world units from the origin
  float fraction = 0;  // distance ÷ the query's length (0 for an unbounded ray)

  explicit operator bool() const { return collider != nullptr; }
};

}  // namespace gumdrop::engine
