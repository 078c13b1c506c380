/*
 * Polls the engine's input in Update and hands the pointer to subscribers as world positions. A
 * press sets the flag that lets later frames report movement, and a release clears it.
 */
#include "core/InputHandler.h"

#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::core {

void InputHandler::Start() {
  _camera = engine::Camera::main(*gameObject()->world());
}

engine::Vec2 InputHandler::PointerInWorld() const {
  const engine::Input& input = gameObject()->world()->Service<engine::Input>();
  engine::Vec2 pixel = input.mousePosition();
  const engine::Camera* cam = _camera.get();
  if (!cam) return pixel;  // no camera to convert with: the level has nothing to touch anyway
  engine::Vec3 w = cam->ScreenToWorldPoint({pixel.x, pixel.y, 0});
  return {w.x, w.y};
}

void InputHandler::Update() {
  const engine::Input& input = gameObject()->world()->Service<engine::Input>();
  if (input.GetMouseButtonDown(0)) {
    engine::Vec2 pos = PointerInWorld();
    mousePos = pos;
    OnDown.Raise(pos);
    down = true;
  }
  if (input.GetMouseButtonUp(0)) {
    engine::Vec2 pos = PointerInWorld();
    mousePos = pos;
    OnUp.Raise(pos);
    down = false;
  }
  if (input.GetMouseButtonDown(1)) OnDownRight.Raise(PointerInWorld());
  // The flag requires a press seen by this handler, so a button already held when it starts
  // reports no movement. In the press frame mousePos was just set, so the delta is zero.
  if (input.GetMouseButton(0) && down) {
    engine::Vec2 pos = PointerInWorld();
    _delta = mousePos - pos;
    mousePos = pos;
    OnMove.Raise(pos);
  }
}

}  // namespace gumdrop::core
