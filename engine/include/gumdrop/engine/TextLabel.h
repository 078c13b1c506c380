// Draws a line or block of text. Under a Canvas, fontSize and outlineWidth are canvas units and
// the text is placed inside the UIElement's rectangle by `alignment`; in the world they are
// hundredths of a world unit (a 100-point label is one unit tall, like a sprite at 100 pixels
// per unit), times the object's scale, and alignment places the text around the object's
// position.
#pragma once

#include <string>

#include "gumdrop/engine/Renderable.h"

namespace gumdrop::engine {

enum class TextAlignment {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class TextLabel : public Renderable {
  GUMDROP_COMPONENT(TextLabel)
 public:
  std::string text;
  std::string font;  // "" for the front-end's default face
  int fontSize = 32;
  Color outlineColor = Color::Black();
  float outlineWidth = 0;  // 0 for no outline
  TextAlignment alignment = TextAlignment::MiddleCenter;
  float lineSpacing = 1;

  Kind kind() const override { return Kind::Text; }

  /// Fields: "text", "font", "fontSize" (above 0), "color", "outlineColor", "outlineWidth" (not
  /// negative), "alignment" (0 upper left .. 8 lower right, row by row), "lineSpacing" (above
  /// 0), "sortingLayerName", "sortingOrder", "enabled".
  Status Load(const nlohmann::json& json, TemplateLoadContext& ctx) override;
};

}  // namespace gumdrop::engine
