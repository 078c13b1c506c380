// The map's camera: one finger drags the map, and a flick lets it glide on and slow down. The
// view never leaves the map's bounds (a box in world units): the camera's centre stays far
// enough inside that the whole screen shows map.
#pragma once

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Object.h"

namespace gumdrop::engine {
class Camera;
}

namespace gumdrop::map {

/// A box by its centre and half-extents.
struct MapBounds {
  engine::Vec2 center;
  engine::Vec2 extents;
};

class MapCamera : public engine::Component {
  GUMDROP_COMPONENT(MapCamera)
 public:
  engine::Ref<engine::Camera> Camera;
  MapBounds Bounds;

  // The drag: where the finger was last frame and where it went down (screen pixels), the
  // speed of its last step (screen pixels a frame, previous minus current), when it went down.
  engine::Vec2 prevPosition;
  engine::Vec2 firstPosition;
  engine::Vec2 deltaV;
  double touchStartTime = 0;
  bool touched = false;

  /// Places the camera at `position`, kept inside the bounds; z as given.
  void SetPosition(engine::Vec3 position);
  /// `position` moved inside the bounds: the view's half-height is the camera's size and its
  /// half-width follows from the screen. When the map is narrower (or lower) than the view, the
  /// upper limit wins.
  engine::Vec3 ApplyBounds(engine::Vec3 position) const;
  /// Drags the map so that the world point under `previous` comes under `current` (screen
  /// pixels). Ignored while the pointer is over the interface.
  void MoveCamera(engine::Vec2 previous, engine::Vec2 current);

  /// Fields: "Camera" (path of an object with a Camera), "Bounds" {"center": [x, y],
  /// "extents": [x, y]}.
  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  engine::Camera* Cam() const;
  engine::Task KeepInBounds();
};

}  // namespace gumdrop::map
