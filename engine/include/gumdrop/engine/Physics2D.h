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
// The functions without a World act on World::Current(). The service keeps the list of live
// colliders (they join it when enabled and leave when disabled), and each one's bounding circle
// filed in a grid of square cells: a query tests only the shapes filed in the cells it crosses.
// A bound is worked out again at the first query after its collider's shape, its transform or a
// parent's changed (the collider watches its transform).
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

  Physics2D() = default;
  Physics2D(const Physics2D&) = delete;
  ~Physics2D() override;

  // --- membership (used by Collider2D) ---
  void Add(Collider2D* c);
  void Remove(Collider2D* c);
  /// Colliders currently listed (live or marked destroyed this frame); for tests and debug draw.
  const std::vector<Collider2D*>& colliders() const { return colliders_; }

 private:
  friend class Collider2D;
  static bool Counts(const Collider2D* c, uint32_t mask);
  /// A circle that surely holds the collider's shape, worked out without walking its parents
  /// (each parent's world matrix is worked out once per query): queries test the exact shape
  /// only where this circle is reached. Its centre and radius carry a margin far above rounding.
  struct Bound {
    Vec2 center;
    float radius;
  };
  Bound BoundOf(const Collider2D* c) const;
  /// Starts working bounds out: the parents' matrices worked out before are out of date.
  void BeginQuery() const { ++query_; }
  void Place(const Transform& t) const;

  // The grid: cells of kCell world units, folded onto kSide × kSide lists (cells kSide apart
  // share a list; the bound test sorts them out) of at most kPerCell shapes each, all made at
  // once so that filing never allocates; a shape that finds a list full is filed as wide.
  static constexpr float kCell = 1.0f;
  static constexpr int kSide = 32;
  static constexpr int kPerCell = 16;
  /// A box of more cells than this is not walked cell by cell: a query over it tests every
  /// awake shape, and a bound over it is filed with the shapes every query tests.
  static constexpr int kMaxQueryCells = 48;
  static constexpr int kMaxFiledCells = 16;
  /// A collider's shape or transform changed: its bound is worked out before the next query.
  void Changed(Collider2D* c);
  /// Works out the bounds of the colliders that changed and files them again.
  void CatchUp() const;
  void File(Collider2D* c) const;
  void Unfile(Collider2D* c) const;
  /// The list of cell (x, y): its first slot and its count.
  size_t CellIndex(int x, int y) const {
    return static_cast<size_t>((x & (kSide - 1)) * kSide + (y & (kSide - 1)));
  }
  /// Calls `test` once for every awake or sleeping listed collider whose bound may meet the box
  /// [x0, x1] × [y0, y1] (world units) — every awake one when the box is too large.
  template <class Test>
  void ForEachNear(float x0, float y0, float x1, float y1, Test test) const;

  /// The colliders a query walks: those listed, less the sleeping ones (in no particular order:
  /// results are ordered by distance and age alone).
  const std::vector<Collider2D*>& Awake() const;

  std::vector<Collider2D*> colliders_;
  mutable std::vector<Collider2D*> awake_;
  mutable uint64_t awakeFor_ = 0;  // the count of sleep changes awake_ was sorted out at
  mutable bool awakeStale_ = true;
  mutable uint64_t query_ = 0;
  mutable std::vector<Collider2D*> slots_;  // kSide × kSide × kPerCell, made at the first filing
  mutable std::vector<uint8_t> counts_;     // shapes in each list
  mutable std::vector<Collider2D*> wide_;   // tested by every query
  mutable std::vector<Collider2D*> changed_;  // bounds to work out again
  mutable uint64_t seen_ = 0;                 // names the query under way (Listing::seen)
};

}  // namespace gumdrop::engine
