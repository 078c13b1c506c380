// Draws a sprite: in the world centred on its object's pivot point, sized by the sprite (or by
// `size` in Sliced and Tiled mode) times the object's scale; under a Canvas it fills its
// UIElement's rectangle (the interface's image).
#pragma once

#include <string>

#include "gumdrop/engine/Renderable.h"
#include "gumdrop/engine/Resources.h"

namespace gumdrop::engine {

class SpriteRenderer : public Renderable {
  GUMDROP_COMPONENT(SpriteRenderer)
 public:
  enum class DrawMode { Simple = 0, Sliced = 1, Tiled = 2 };

  const Sprite* sprite = nullptr;
  std::string spritePath;  // as authored; kept when the picture file is missing
  bool flipX = false;
  bool flipY = false;
  DrawMode drawMode = DrawMode::Simple;
  Vec2 size{1, 1};  // local units, used by Sliced and Tiled

  Kind kind() const override { return Kind::Sprite; }
  void SetSprite(const Sprite* s);
  /// Size drawn in local units before the object's scale (0 x 0 without a sprite in Simple mode).
  Vec2 LocalSize() const;

  /// Fields: "sprite" (resource path), "color", "flipX", "flipY", "drawMode" (0 simple,
  /// 1 sliced, 2 tiled), "size" [w, h], "sortingLayerName", "sortingOrder", "enabled".
  Status Load(const nlohmann::json& json, TemplateLoadContext& ctx) override;
};

}  // namespace gumdrop::engine
