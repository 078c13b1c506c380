// The root of a piece of user interface drawn over the world (screen-space overlay).
//
// Elements under a canvas (UIElement) are laid out in canvas units. With ScaleWithScreenSize a
// canvas unit is scaled so that the reference resolution (720 x 1280, the portrait phone the
// layouts are made for) fits the screen: matchWidthOrHeight 0 keeps the reference width, 1 the
// reference height, values between blend the two (geometrically). ConstantPixelSize uses
// `scaleFactor` pixels per unit.
//
// Canvases are drawn in sortingOrder order (older first among equals), each above the world and
// above the canvases before it; within a canvas, children are drawn in hierarchy order, so a
// later sibling covers an earlier one. A canvas below another canvas is laid out as a root of its
// own (the whole screen). `inputEnabled` false makes the canvas ignore the pointer (its elements
// are neither "under the pointer" nor clickable) while still drawing.
#pragma once

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"

namespace gumdrop::engine {

struct UILayout;

class Canvas : public Component {
  GUMDROP_COMPONENT(Canvas)
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

  Vec2 referenceResolution{720, 1280};
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  float matchWidthOrHeight = 0;  // 0 width .. 1 height
  float scaleFactor = 1;         // pixels per canvas unit with ConstantPixelSize
  int sortingOrder = 0;
  bool inputEnabled = true;

  /// Pixels per canvas unit on the current screen.
  float ScaleFactor() const;
  /// The canvas's size in canvas units (the screen divided by ScaleFactor).
  Vec2 size() const;
  /// The whole screen, as the layout of the canvas's direct children.
  UILayout RootLayout() const;
  /// The canvas that lays out `obj`: the nearest enabled Canvas on it or above it.
  static Canvas* Of(const SceneObject* obj);

  /// Fields: "referenceResolution" [w, h] (above 0), "scaleMode" (0 constant, 1 with screen),
  /// "matchWidthOrHeight" (0..1), "scaleFactor" (above 0), "sortingOrder", "inputEnabled".
  Status Load(const nlohmann::json& json, TemplateLoadContext& ctx) override;

 protected:
  void OnEnable() override;
};

}  // namespace gumdrop::engine
