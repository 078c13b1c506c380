// The rectangle of a piece of interface under a Canvas, in canvas units relative to its parent's
// rectangle (the nearest UIElement above it, else the canvas, which is the whole screen):
//
//   anchorMin, anchorMax  corners of the parent's rect the element hangs from (0..1 each way);
//                         equal anchors pin a point, different ones stretch with the parent
//   sizeDelta             size added to the anchored span (the element's size when anchors meet)
//   pivot                 the element's own reference point (0..1 inside it)
//   anchoredPosition      the pivot's offset from the anchor point (the anchors' span at pivot)
//
// The object's localScale scales the element and everything below it about its pivot (a button
// that shrinks when pressed); its local position and rotation are not used for layout.
// A SpriteRenderer on the same object draws as the element's image, filling its rectangle; a
// TextLabel draws its text inside it (see RenderItem).
#pragma once

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"

namespace gumdrop::engine {

class Canvas;

/// A laid-out rectangle: pixels (lower-left origin) and pixels per canvas unit at that level.
struct UILayout {
  Rect rect;
  Vec2 scale{1, 1};
};

class UIElement : public Component {
  GUMDROP_COMPONENT(UIElement)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};
  /// Counts for "pointer over UI" and for clicks when the element shows something (an enabled
  /// SpriteRenderer or TextLabel) or is a Button; empty layout containers never block the pointer.
  bool raycastTarget = true;

  /// The element's rectangle on screen, pixels, lower-left origin.
  Rect GetScreenRect() const;
  /// The layout of the element (its rect and scale).
  UILayout GetLayout() const;
  /// Places this element inside an already laid-out parent.
  UILayout LayoutIn(const UILayout& parent) const;
  Canvas* canvas() const;

  /// Fields: "anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta" ([x, y] each),
  /// "raycastTarget".
  Status Load(const nlohmann::json& json, TemplateLoadContext& ctx) override;
};

}  // namespace gumdrop::engine
