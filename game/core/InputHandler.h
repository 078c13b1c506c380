// The player's pointer, read once a frame and turned into world positions for the level.
//
// The level controller adds one to its own object when it starts. Each frame, in this order:
// a press of the primary button raises OnDown, a release raises OnUp, a press of the secondary
// button raises OnDownRight, and while the primary button is held after a press the movement
// since the previous frame is kept (previous position minus new position, so a finger moving
// right gives a negative x) and OnMove is raised. Positions are world units on the plane of the
// field, converted by the main camera taken when the handler starts.
#pragma once

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Object.h"
#include "level/EventList.h"

namespace gumdrop::engine {
class Camera;
}

namespace gumdrop::core {

using MouseEvents = level::EventList<engine::Vec2>;

class InputHandler : public engine::Component {
  GUMDROP_COMPONENT(InputHandler)
 public:
  // Each World's handler raises its own.
  static inline level::WorldEvents<engine::Vec2> OnDown;
  static inline level::WorldEvents<engine::Vec2> OnMove;
  static inline level::WorldEvents<engine::Vec2> OnUp;
  static inline level::WorldEvents<engine::Vec2> OnDownRight;

  engine::Vec2 mousePos;
  engine::Vec2 _delta;
  bool down = false;
  engine::Ref<engine::Camera> _camera;

  engine::Vec2 GetMousePosition() const { return mousePos; }
  engine::Vec2 GetMouseDelta() const { return _delta; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Vec2 PointerInWorld() const;
};

}  // namespace gumdrop::core
