// 2D queries against the colliders of a World: point and circle overlaps, line and ray casts.
//
// Every query takes a layer mask (bit n = layer n, see Layers::GetMask) and writes into buffers
// the caller owns; nothing is allocated on the query path and nothing is written past a buffer.
// When more shapes match than a buffer holds, the nearest ones are kept.
//
// Order of results, so that runs are deterministic:
//   ray and line casts  nearest first (distance along the ray), then older object first
//   overlaps            nearest the camera first (smaller world z), then older object first
//                       (older = smaller instance id)
//
// The functions without a World act on World::Current(). The service itself only keeps the list
// of live colliders; colliders join it when enabled and leave when disabled.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "gumdrop/engine/Layers.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/RaycastHit2D.h"
#include "gumdrop/engine/Service.h"

namespace gumdrop::engine {

class Collider2D;
class Transform;
class World;

class Physics2D : public WorldService {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // --- point and circle overlaps ---
  static Collider2D* OverlapPoint(World& w, Vec2 point, uint32_t layerMask = Layers::kAll);
  static Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = Layers::kAll);
  static int OverlapPointAll(World& w, Vec2 point, uint32_t layerMask,
                             std::span<Collider2D*> results);
  static int OverlapPointAll(Vec2 point, uint32_t layerMask, std::span<Collider2D*> results);
  static Collider2D* OverlapCircle(World& w, Vec2 center, float radius,
                                   uint32_t layerMask = Layers::kAll);
  static Collider2D* OverlapCircle(Vec2 center, float radius, uint32_t layerMask = Layers::kAll);
  static int OverlapCircleAll(World& w, Vec2 center, float radius, uint32_t layerMask,
                              std::span<Collider2D*> results);
  static int OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask,
                              std::span<Collider2D*> results);

  // --- casts ---
  /// The nearest shape crossed by the segment from `a` to `b`; fraction is along a→b.
  static RaycastHit2D Linecast(World& w, Vec2 a, Vec2 b, uint32_t layerMask = Layers::kAll);
  static RaycastHit2D Linecast(Vec2 a, Vec2 b, uint32_t layerMask = Layers::kAll);
  /// The nearest shape crossed by the ray; `direction` need not be unit length (a zero direction
  /// finds nothing). `distance` may be kInfinity.
  static RaycastHit2D Raycast(World& w, Vec2 origin, Vec2 direction, float distance = kInfinity,
                              uint32_t layerMask = Layers::kAll);
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                              uint32_t layerMask = Layers::kAll);
  /// Every shape crossed, nearest first, at most hits.size(); returns the number written.
  static int Raycast(World& w, Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
                     std::span<RaycastHit2D> hits);
  static int Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
                     std::span<RaycastHit2D> hits);

  // --- membership (used by Collider2D) ---
  void Add(Collider2D* c);
  void Remove(Collider2D* c);
  /// Colliders currently listed (live or marked destroyed this frame); for tests and debug draw.
  const std::vector<Collider2D*>& colliders() const { return colliders_; }

 private:
  static bool Counts(const Collider2D* c, uint32_t mask);
  /// A circle that surely holds the collider's shape, worked out without walking its parents
  /// (each parent's world matrix is worked out once per query): queries test the exact shape
  /// only where this circle is reached. Its centre and radius carry a margin far above rounding.
  struct Bound {
    Vec2 center;
    float radius;
  };
  Bound BoundOf(const Collider2D* c) const;
  /// Starts a query: the parents' matrices worked out before are out of date.
  void BeginQuery() const { ++query_; }
  void Place(const Transform& t) const;

  /// The colliders a query walks: those listed, less the sleeping ones (in no particular order:
  /// results are ordered by distance and age alone).
  const std::vector<Collider2D*>& Awake() const;

  std::vector<Collider2D*> colliders_;
  mutable std::vector<Collider2D*> awake_;
  mutable uint64_t awakeFor_ = 0;  // the count of sleep changes awake_ was sorted out at
  mutable bool awakeStale_ = true;
  mutable uint64_t query_ = 0;
};

}  // namespace gumdrop::engine
