#include "gumdrop/engine/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "gumdrop/engine/BoxCollider2D.h"
#include "gumdrop/engine/CircleCollider2D.h"
#include "gumdrop/engine/Collider2D.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

namespace {

// Keeps the best `cap` entries of a stream in `out[0..count)`, ordered by `before`, without
// allocating: a new entry is shifted into place and the worst falls off the end.
template <class T, class Before>
void InsertBounded(std::span<T> out, int& count, const T& item, Before before) {
  const int cap = static_cast<int>(out.size());
  if (cap == 0) return;
  int pos = count;
  while (pos > 0 && before(item, out[static_cast<size_t>(pos - 1)])) --pos;
  if (pos >= cap) return;  // worse than everything kept, and the buffer is full
  // Each kept entry from `pos` on moves one place down; the last falls off a full buffer.
  T moving = item;
  const int last = std::min(count, cap - 1);
  for (int i = pos; i <= last; ++i) std::swap(moving, out[static_cast<size_t>(i)]);
  if (count < cap) ++count;
}

bool OverlapBefore(Collider2D* a, Collider2D* b) {
  float za = a->transform().position().z, zb = b->transform().position().z;
  if (za != zb) return za < zb;
  return a->GetInstanceID() < b->GetInstanceID();
}

bool HitBefore(const RaycastHit2D& a, const RaycastHit2D& b) {
  if (a.distance != b.distance) return a.distance < b.distance;
  return a.collider->GetInstanceID() < b.collider->GetInstanceID();
}

}  // namespace

bool Physics2D::Counts(const Collider2D* c, uint32_t mask) {
  // A collider marked destroyed this frame stays listed until it is released at the end of the
  // frame; it no longer counts. The layer first: most colliders fail it.
  const SceneObject* o = c->owner_;
  const int layer = o->layer;
  if (layer < 0 || layer >= 32 || ((1u << layer) & mask) == 0) return false;
  return c->enabled_ && !c->destroyed_ && !c->asleep_ && o->activeInHierarchy();
}

void Physics2D::Place(const Transform& t) const {
  if (t.queryMemo_ == query_) return;
  t.queryMemo_ = query_;
  // This transform's own step as a matrix: the rotated axes scaled, then the local position.
  const Vec3 ax = t.localRotation->Rotate({1, 0, 0}) * t.localScale->x;
  const Vec3 ay = t.localRotation->Rotate({0, 1, 0}) * t.localScale->y;
  const Vec3 az = t.localRotation->Rotate({0, 0, 1}) * t.localScale->z;
  const Vec3 lp = t.localPosition;
  const float local[12] = {ax.x, ay.x, az.x, lp.x, ax.y, ay.y, az.y, lp.y, ax.z, ay.z, az.z, lp.z};
  float* m = t.queryMatrix_;
  if (const Transform* p = t.parent_) {
    Place(*p);
    const float* pm = p->queryMatrix_;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c)
        m[r * 4 + c] = pm[r * 4] * local[c] + pm[r * 4 + 1] * local[4 + c] +
                       pm[r * 4 + 2] * local[8 + c] + (c == 3 ? pm[r * 4 + 3] : 0.0f);
    t.queryScale_ = Vec3::Scale(t.localScale, p->queryScale_);
  } else {
    std::copy(local, local + 12, m);
    t.queryScale_ = t.localScale;
  }
}

Physics2D::Bound Physics2D::BoundOf(const Collider2D* c) const {
  const Transform& t = c->owner_->transform();
  // Only the collider's own step is worked out here; its parents' come from their matrix.
  Vec3 p = t.localPosition;
  if (c->offset->x != 0 || c->offset->y != 0)
    p = p + t.localRotation->Rotate(Vec3::Scale(t.localScale, Vec3(c->offset)));
  Vec3 scale = t.localScale;
  // The largest magnitude the sums go through, which bounds their rounding.
  float size = std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z);
  if (const Transform* parent = t.parent_) {
    Place(*parent);
    const float* m = parent->queryMatrix_;
    p = {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
         p.z};
    scale = Vec3::Scale(scale, parent->queryScale_);
    size += std::fabs(m[3]) + std::fabs(m[7]) + std::fabs(p.x) + std::fabs(p.y);
  }
  float r;
  switch (c->shape_) {
    case Collider2D::Shape::Circle:
      r = static_cast<const CircleCollider2D*>(c)->radius *
          std::max(std::fabs(scale.x), std::fabs(scale.y));
      break;
    case Collider2D::Shape::Box: {
      const Vec2 box = static_cast<const BoxCollider2D*>(c)->size;
      // Half the diagonal, without a square root: |a| + |b| is at least the hypotenuse.
      r = 0.5f * (std::fabs(box.x * scale.x) + std::fabs(box.y * scale.y));
      break;
    }
    default:
      r = c->BoundingRadius(scale);
      break;
  }
  // The matrix rounds differently from the walk up the parents, by far less than this margin.
  const float margin = 1e-3f + 1e-4f * (size + r);
  return {{p.x, p.y}, r + margin};
}

Physics2D::~Physics2D() {
  for (Collider2D* c : colliders_) {
    c->transform().RemoveWatch(c);
    c->listing_.Reset();
  }
}

void Physics2D::Add(Collider2D* c) {
  if (std::find(colliders_.begin(), colliders_.end(), c) != colliders_.end()) return;
  colliders_.push_back(c);
  if (c->asleep_)
    awakeStale_ = true;
  else if (!awakeStale_)
    awake_.push_back(c);
  if (changed_.capacity() == 0) {
    // Room for the shapes of a whole field changing at once, and a few large ones.
    changed_.reserve(256);
    wide_.reserve(16);
  }
  c->listing_.Reset();
  c->listing_.physics = this;
  c->transform().AddWatch(c);
  Changed(c);
}

void Physics2D::Remove(Collider2D* c) {
  auto it = std::find(colliders_.begin(), colliders_.end(), c);
  if (it == colliders_.end()) return;
  colliders_.erase(it);
  if (!awakeStale_) std::erase(awake_, c);
  c->transform().RemoveWatch(c);
  Unfile(c);
  if (c->listing_.changed) std::erase(changed_, c);
  c->listing_.Reset();
}

void Physics2D::Changed(Collider2D* c) {
  if (c->listing_.changed) return;
  c->listing_.changed = true;
  changed_.push_back(c);
}

namespace {
// The cells a box of world units meets, widened by far more than the rounding of the bound and
// query tests; false when it is not finite or too far out to count in cells.
bool CellsOf(float x0, float y0, float x1, float y1, float cell, int& cx0, int& cy0, int& cx1,
             int& cy1) {
  constexpr float kFar = 1e6f;
  if (!(x0 >= -kFar && y0 >= -kFar && x1 <= kFar && y1 <= kFar)) return false;  // NaN too
  const float pad = 1e-3f + 1e-5f * (std::fabs(x0) + std::fabs(y0) + std::fabs(x1) + std::fabs(y1));
  cx0 = static_cast<int>(std::floor((x0 - pad) / cell));
  cy0 = static_cast<int>(std::floor((y0 - pad) / cell));
  cx1 = static_cast<int>(std::floor((x1 + pad) / cell));
  cy1 = static_cast<int>(std::floor((y1 + pad) / cell));
  return true;
}
}  // namespace

void Physics2D::Unfile(Collider2D* c) const {
  Collider2D::Listing& l = c->listing_;
  if (l.wide) {
    std::erase(wide_, c);
    l.wide = false;
  }
  for (int x = l.x0; x <= l.x1; ++x)
    for (int y = l.y0; y <= l.y1; ++y) {
      const size_t k = CellIndex(x, y);
      Collider2D** list = &slots_[k * kPerCell];
      const int n = counts_[k];
      for (int i = 0; i < n; ++i)
        if (list[i] == c) {
          list[i] = list[n - 1];
          counts_[k] = static_cast<uint8_t>(n - 1);
          break;
        }
    }
  l.x0 = l.y0 = 0;
  l.x1 = l.y1 = -1;
}

void Physics2D::File(Collider2D* c) const {
  Collider2D::Listing& l = c->listing_;
  int x0, y0, x1, y1;
  bool inCells = CellsOf(l.center.x - l.radius, l.center.y - l.radius, l.center.x + l.radius,
                         l.center.y + l.radius, kCell, x0, y0, x1, y1) &&
                 (x1 - x0 + 1) * (y1 - y0 + 1) <= kMaxFiledCells;
  if (inCells && !l.wide && x0 == l.x0 && y0 == l.y0 && x1 == l.x1 && y1 == l.y1) return;
  if (!inCells && l.wide) return;
  Unfile(c);
  if (slots_.empty()) {
    slots_.resize(static_cast<size_t>(kSide * kSide * kPerCell));
    counts_.resize(static_cast<size_t>(kSide * kSide));
  }
  for (int x = x0; inCells && x <= x1; ++x)
    for (int y = y0; y <= y1; ++y)
      if (counts_[CellIndex(x, y)] >= kPerCell) inCells = false;
  if (!inCells) {
    l.wide = true;
    wide_.push_back(c);
    return;
  }
  l.x0 = x0;
  l.y0 = y0;
  l.x1 = x1;
  l.y1 = y1;
  // At most kMaxFiledCells, so never wider than the fold: each list holds it once.
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) {
      const size_t k = CellIndex(x, y);
      slots_[k * kPerCell + counts_[k]] = c;
      ++counts_[k];
    }
}

void Physics2D::CatchUp() const {
  if (changed_.empty()) return;
  BeginQuery();
  for (Collider2D* c : changed_) {
    Collider2D::Listing& l = c->listing_;
    l.changed = false;
    const Bound b = BoundOf(c);
    l.center = b.center;
    l.radius = b.radius;
    // The next change of the transform or a parent's is told again.
    c->transform().Settle();
    File(c);
  }
  changed_.clear();
}

template <class Test>
void Physics2D::ForEachNear(float x0, float y0, float x1, float y1, Test test) const {
  int cx0, cy0, cx1, cy1;
  if (!CellsOf(x0, y0, x1, y1, kCell, cx0, cy0, cx1, cy1) ||
      static_cast<int64_t>(cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMaxQueryCells || slots_.empty()) {
    for (Collider2D* c : Awake()) test(c);
    return;
  }
  const uint64_t seen = ++seen_;
  for (int x = cx0; x <= cx1; ++x)
    for (int y = cy0; y <= cy1; ++y) {
      const size_t k = CellIndex(x, y);
      Collider2D* const* list = &slots_[k * kPerCell];
      for (int i = 0, n = counts_[k]; i < n; ++i) {
        Collider2D* c = list[i];
        if (c->listing_.seen == seen) continue;
        c->listing_.seen = seen;
        test(c);
      }
    }
  for (Collider2D* c : wide_) test(c);
}

const std::vector<Collider2D*>& Physics2D::Awake() const {
  const uint64_t changes = detail::SleepChanges();
  if (awakeStale_ || changes != awakeFor_) {
    awake_.clear();
    for (Collider2D* c : colliders_)
      if (!c->asleep_) awake_.push_back(c);
    awakeFor_ = changes;
    awakeStale_ = false;
  }
  return awake_;
}

// --- overlaps ---

int Physics2D::OverlapPointAll(World& w, Vec2 point, uint32_t mask,
                               std::span<Collider2D*> results) {
  const Physics2D* self = w.FindService<Physics2D>();
  if (!self) return 0;
  self->CatchUp();
  int count = 0;
  self->ForEachNear(point.x, point.y, point.x, point.y, [&](Collider2D* c) {
    if (!Counts(c, mask)) return;
    const Collider2D::Listing& b = c->listing_;
    if ((point - b.center).SqrLength() > b.radius * b.radius) return;
    if (c->OverlapPoint(point)) InsertBounded(results, count, c, OverlapBefore);
  });
  return count;
}

Collider2D* Physics2D::OverlapPoint(World& w, Vec2 point, uint32_t mask) {
  Collider2D* best[1] = {nullptr};
  return OverlapPointAll(w, point, mask, best) ? best[0] : nullptr;
}

int Physics2D::OverlapCircleAll(World& w, Vec2 center, float radius, uint32_t mask,
                                std::span<Collider2D*> results) {
  const Physics2D* self = w.FindService<Physics2D>();
  if (!self || !(radius >= 0)) return 0;
  self->CatchUp();
  int count = 0;
  self->ForEachNear(center.x - radius, center.y - radius, center.x + radius, center.y + radius,
                    [&](Collider2D* c) {
                      if (!Counts(c, mask)) return;
                      const Collider2D::Listing& b = c->listing_;
                      const float reach = b.radius + radius;
                      if ((center - b.center).SqrLength() > reach * reach) return;
                      if (c->OverlapCircle(center, radius))
                        InsertBounded(results, count, c, OverlapBefore);
                    });
  return count;
}

Collider2D* Physics2D::OverlapCircle(World& w, Vec2 center, float radius, uint32_t mask) {
  Collider2D* best[1] = {nullptr};
  return OverlapCircleAll(w, center, radius, mask, best) ? best[0] : nullptr;
}

// --- casts ---

int Physics2D::Raycast(World& w, Vec2 origin, Vec2 direction, float distance, uint32_t mask,
                       std::span<RaycastHit2D> hits) {
  const Physics2D* self = w.FindService<Physics2D>();
  float len = direction.Length();
  if (!self || !(len > 1e-9f) || !(distance >= 0) || std::isnan(origin.x) || std::isnan(origin.y))
    return 0;
  Vec2 dir = direction / len;
  self->CatchUp();
  int count = 0;
  // The segment's box (an endless ray's is not finite, so every awake shape is tested).
  const Vec2 end = origin + dir * distance;
  self->ForEachNear(std::min(origin.x, end.x), std::min(origin.y, end.y), std::max(origin.x, end.x),
                    std::max(origin.y, end.y), [&](Collider2D* c) {
                      if (!Counts(c, mask)) return;
                      {
                        // Skip the shape when its bounding circle lies wholly off the segment.
                        const Collider2D::Listing& b = c->listing_;
                        const Vec2 m = b.center - origin;
                        const float along = std::clamp(Vec2::Dot(m, dir), 0.0f, distance);
                        if ((m - dir * along).SqrLength() > b.radius * b.radius) return;
                      }
                      float t = 0;
                      Vec2 n;
                      if (!c->IntersectRay(origin, dir, distance, t, n)) return;
                      RaycastHit2D h;
                      h.collider = c;
                      h.point = origin + dir * t;
                      h.normal = n;
                      h.distance = t;
                      h.fraction = std::isinf(distance) || distance <= 0 ? 0.0f : t / distance;
                      InsertBounded(hits, count, h, HitBefore);
                    });
  return count;
}

RaycastHit2D Physics2D::Raycast(World& w, Vec2 origin, Vec2 direction, float distance,
                                uint32_t mask) {
  RaycastHit2D best[1];
  return Raycast(w, origin, direction, distance, mask, best) ? best[0] : RaycastHit2D{};
}

RaycastHit2D Physics2D::Linecast(World& w, Vec2 a, Vec2 b, uint32_t mask) {
  Vec2 d = b - a;
  float len = d.Length();
  if (len <= 1e-9f) {
    // A line of no length: whatever covers the point, at distance 0.
    RaycastHit2D h;
    if (Collider2D* c = OverlapPoint(w, a, mask)) {
      h.collider = c;
      h.point = a;
    }
    return h;
  }
  return Raycast(w, a, d, len, mask);
}

// --- the same on the current World ---

Collider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t mask) {
  return OverlapPoint(World::Current(), point, mask);
}
int Physics2D::OverlapPointAll(Vec2 point, uint32_t mask, std::span<Collider2D*> results) {
  return OverlapPointAll(World::Current(), point, mask, results);
}
Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, uint32_t mask) {
  return OverlapCircle(World::Current(), center, radius, mask);
}
int Physics2D::OverlapCircleAll(Vec2 center, float radius, uint32_t mask,
                                std::span<Collider2D*> results) {
  return OverlapCircleAll(World::Current(), center, radius, mask, results);
}
RaycastHit2D Physics2D::Linecast(Vec2 a, Vec2 b, uint32_t mask) {
  return Linecast(World::Current(), a, b, mask);
}
RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask) {
  return Raycast(World::Current(), origin, direction, distance, mask);
}
int Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask,
                       std::span<RaycastHit2D> hits) {
  return Raycast(World::Current(), origin, direction, distance, mask, hits);
}

}  // namespace gumdrop::engine
