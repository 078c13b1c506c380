#include "gumdrop/engine/Physics2D.h"

#include <algorithm>
#include <cmath>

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
  int last = std::min(count, cap - 1);
  for (int i = last; i > pos; --i) out[static_cast<size_t>(i)] = out[static_cast<size_t>(i - 1)];
  out[static_cast<size_t>(pos)] = item;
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
  // frame; isActiveAndEnabled() is already false for it.
  return c->isActiveAndEnabled() && (c->LayerBit() & mask) != 0;
}

void Physics2D::Add(Collider2D* c) {
  if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end())
    colliders_.push_back(c);
}

void Physics2D::Remove(Collider2D* c) {
  auto it = std::find(colliders_.begin(), colliders_.end(), c);
  if (it != colliders_.end()) colliders_.erase(it);
}

// --- overlaps ---

int Physics2D::OverlapPointAll(World& w, Vec2 point, uint32_t mask,
                               std::span<Collider2D*> results) {
  const Physics2D* self = w.FindService<Physics2D>();
  if (!self) return 0;
  int count = 0;
  for (Collider2D* c : self->colliders_)
    if (Counts(c, mask) && c->OverlapPoint(point)) InsertBounded(results, count, c, OverlapBefore);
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
  int count = 0;
  for (Collider2D* c : self->colliders_)
    if (Counts(c, mask) && c->OverlapCircle(center, radius))
      InsertBounded(results, count, c, OverlapBefore);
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
  int count = 0;
  for (Collider2D* c : self->colliders_) {
    if (!Counts(c, mask)) continue;
    float t = 0;
    Vec2 n;
    if (!c->IntersectRay(origin, dir, distance, t, n)) continue;
    RaycastHit2D h;
    h.collider = c;
    h.point = origin + dir * t;
    h.normal = n;
    h.distance = t;
    h.fraction = std::isinf(distance) || distance <= 0 ? 0.0f : t / distance;
    InsertBounded(hits, count, h, HitBefore);
  }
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
