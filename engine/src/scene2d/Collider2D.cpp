#include "gumdrop/engine/Collider2D.h"

#include <limits>

#include "gumdrop/engine/Physics2D.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

Vec2 Collider2D::WorldCenter() const {
  return transform().TransformPoint(Vec3(offset)).xy();
}

float Collider2D::BoundingRadius(Vec3) const {
  return std::numeric_limits<float>::infinity();  // a shape of unknown extent is never skipped
}

uint32_t Collider2D::LayerBit() const {
  int layer = gameObject()->layer;
  return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
}

void Collider2D::TransformChanged() {
  if (listing_.physics) listing_.physics->Changed(this);
}

void Collider2D::OnEnable() {
  gameObject()->world()->Service<Physics2D>().Add(this);
}

void Collider2D::OnDisable() {
  // Only look the service up: a World being torn down must not make a new one.
  if (auto* p = gameObject()->world()->FindService<Physics2D>()) p->Remove(this);
}

}  // namespace gumdrop::engine
