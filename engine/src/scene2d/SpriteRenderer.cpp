/*
 * Holds the sprite a renderer draws, works out its unscaled size and loads its fields from JSON.
 */
#include "gumdrop/engine/SpriteRenderer.h"

#include "LoadFields.h"

namespace gumdrop::engine {

void SpriteRenderer::SetSprite(const Sprite* s) {
  sprite = s;
  // The path follows the pointer, so the two name the same sprite.
  spritePath = s ? s->path : std::string();
}

Vec2 SpriteRenderer::LocalSize() const {
  // Only Simple mode takes its size from the sprite; without one it is zero.
  if (drawMode != DrawMode::Simple) return size;
  return sprite ? Vec2{sprite->width(), sprite->height()} : Vec2{};
}

Status SpriteRenderer::Load(const nlohmann::json& json, TemplateLoadContext&) {
  scene2d_detail::LoadFields f(json);
  const JsonReader& r = f.r();
  f.Sprite("sprite", spritePath, sprite);
  r.Get("flipX", flipX);
  r.Get("flipY", flipY);
  r.GetEnum("drawMode", drawMode, [](int32_t v) { return v >= 0 && v <= 2; });
  Vec2 sz = size;
  if (r.Get("size", sz)) {
    if (sz.x < 0 || sz.y < 0)
      f.Error("size", "must not be negative");
    else
      size = sz;
  }
  scene2d_detail::ReadRenderableFields(f, *this);
  return f.Finish();
}

}  // namespace gumdrop::engine
