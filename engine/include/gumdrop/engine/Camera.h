// An orthographic camera: it looks down the z axis from its object's position (larger z is
// further away) and shows `orthographicSize` world units above and below its centre; the width
// follows from the screen's aspect (Screen). Its object's z rotation turns the view.
//
// Screen points are pixels with the origin at the lower-left corner and y up (see Screen.h);
// a screen point's z is the distance in front of the camera. Viewport points run from (0, 0) at
// the lower-left to (1, 1) at the upper-right.
#pragma once

#include <cstdint>
#include <vector>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Layers.h"
#include "gumdrop/engine/Math.h"

namespace gumdrop::engine {

class World;

class Camera : public Component {
  GUMDROP_COMPONENT(Camera)
 public:
  float orthographicSize = 5;  // half the visible height, world units
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  float depth = 0;                      // cameras are drawn lowest depth first
  uint32_t cullingMask = Layers::kAll;  // object layers this camera draws
  bool clearBackground = true;          // false: draws over what lower cameras drew

  /// The first enabled camera tagged "MainCamera", else the first enabled camera, else null.
  static Camera* main(const World& w);
  static Camera* main();
  /// Enabled cameras in drawing order (depth, then older first).
  static void AllCameras(const World& w, std::vector<Camera*>& out);

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  /// Screen pixels per world unit.
  float PixelsPerUnit() const;
  /// The visible world rectangle (unrotated camera; with rotation its bounding box).
  Rect WorldViewRect() const;

  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;

  /// Fields: "orthographicSize" (above 0), "backgroundColor", "depth", "cullingMask" (an
  /// integer mask or a list of layer names), "clearBackground".
  Status Load(const nlohmann::json& json, TemplateLoadContext& ctx) override;
};

}  // namespace gumdrop::engine
