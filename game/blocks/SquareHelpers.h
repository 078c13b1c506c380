// Small helpers shared by the parts of Square (its .cpp files), not part of its face.
#pragma once

#include <string>

#include "blocks/Square.h"
#include "blocks/SquareItem.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "level/LevelState.h"

namespace gumdrop::blocks::square_parts {

using engine::SceneObject;
using engine::SpriteRenderer;
using level::SquareTypes;

inline const system::DebugSettings* Debug() {
  level::LevelState* lm = level::LevelState::THIS;
  return lm ? lm->debugSettings() : nullptr;
}

// The sprite renderer that draws a square or layer itself: on its own object, or on a child
// that is a plain picture (the layers of a cell are children too, and carry a Square).
inline SpriteRenderer* OwnRenderer(const Square* s) {
  if (!s || !s->gameObject()) return nullptr;
  if (auto* r = s->gameObject()->GetComponent<SpriteRenderer>()) return r;
  for (engine::Transform* ch : s->gameObject()->transform().children()) {
    SceneObject* o = ch->gameObject();
    if (o->destroyed() || o->GetComponent<Square>()) continue;
    if (auto* r = o->GetComponent<SpriteRenderer>()) return r;
  }
  return nullptr;
}

// The item a square holds, as the squares see it (null for none).
inline SquareItem* ItemOn(const Square* s) {
  return s ? ItemOf(s->item) : nullptr;
}

// The same item as the items know it, for what a square hands out.
inline items::Item* ItemPtr(const Square* s) {
  SquareItem* it = ItemOn(s);
  return it ? it->GetItem() : nullptr;
}

inline std::string SpriteName(const engine::Sprite* s) {
  if (!s) return {};
  size_t slash = s->path.find_last_of('/');
  return slash == std::string::npos ? s->path : s->path.substr(slash + 1);
}

inline bool IsStackable(SquareTypes t) {
  return t != SquareTypes::NONE && t != SquareTypes::EmptySquare;
}

}  // namespace gumdrop::blocks::square_parts
