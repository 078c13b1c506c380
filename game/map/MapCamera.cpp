/*
 * Turns one-finger drags into camera moves and, once the finger lifts, lets the last drag step
 * fade out as a glide. Update reads the touch and passes a drag to MoveCamera, which clamps
 * through ApplyBounds, while the glide writes the position unclamped. KeepInBounds, a task started
 * in OnEnable, clamps again at the end of each frame, so it also catches the glide and moves made
 * by other code.
 */
#include "map/MapCamera.h"

#include <algorithm>

#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Screen.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/UI.h"
#include "gumdrop/engine/World.h"
#include "level/TemplateFields.h"

namespace gumdrop::map {

using engine::Vec2;
using engine::Vec3;

engine::Camera* MapCamera::Cam() const {
  if (Camera) return Camera.get();
  return gameObject()->GetComponent<engine::Camera>();
}

void MapCamera::Awake() {
  if (!Camera) Camera = gameObject()->GetComponent<engine::Camera>();
}

void MapCamera::OnEnable() {
  // A task ends with its object: started again each time the map is shown.
  StartTask(KeepInBounds());
}

Vec3 MapCamera::ApplyBounds(Vec3 p) const {
  engine::Camera* cam = Cam();
  if (!cam) return p;
  const engine::Screen& screen = engine::Screen::Of(*gameObject()->world());
  const float h = cam->orthographicSize;
  const float w = h * static_cast<float>(screen.width()) / static_cast<float>(screen.height());
  const Vec2 c = Bounds.center, e = Bounds.extents;
  // Example: centre 0, extents 10 by 10 and size 5 on a 720 by 1280 screen give w = 2.8125, so x
  // stays between -7.1875 and 7.1875, and y between -5 and 5.
  p.x = std::min(std::max(p.x, c.x - e.x + w), c.x + e.x - w);
  p.y = std::min(std::max(p.y, c.y - e.y + h), c.y + e.y - h);
  return p;
}

void MapCamera::SetPosition(Vec3 position) {
  transform().localPosition = ApplyBounds(position);
}

void MapCamera::MoveCamera(Vec2 previous, Vec2 current) {
  if (engine::UI::IsPointerOverUI()) return;
  engine::Camera* cam = Cam();
  if (!cam) return;
  // Both points are converted before the camera moves, so their difference is a plain world
  // distance. The camera goes by a - b, against the finger, which makes the map follow it.
  const Vec3 a = cam->ScreenToWorldPoint({previous.x, previous.y, 0});
  const Vec3 b = cam->ScreenToWorldPoint({current.x, current.y, 0});
  Vec3 p = transform().localPosition;
  Vec3 moved = ApplyBounds({p.x + (a.x - b.x), p.y + (a.y - b.y), p.z});
  transform().localPosition = {moved.x, moved.y, p.z};
}

void MapCamera::Update() {
  engine::World& world = *gameObject()->world();
  const engine::Input& input = world.Service<engine::Input>();
  if (input.touchCount() == 1) {
    const engine::Touch touch = input.GetTouch(0);
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        touched = true;
        // A new touch stops a glide that is still under way.
        deltaV = {};
        prevPosition = firstPosition = touch.position;
        touchStartTime = world.clock.time;
        break;
      case engine::TouchPhase::Moved:
        MoveCamera(prevPosition, touch.position);
        deltaV = prevPosition - touch.position;
        prevPosition = touch.position;
        break;
      case engine::TouchPhase::Ended:
        touched = false;
        break;
      case engine::TouchPhase::Stationary:
        break;
    }
  } else if (!touched) {
    // The finger has let go: the map glides on and slows down.
    deltaV = deltaV + deltaV * (world.clock.deltaTime * -10.0f);
    // At 60 frames a second deltaV keeps 5/6 of itself each frame. The new position may lie
    // outside the bounds until KeepInBounds runs at the end of the frame.
    Vec3 p = transform().localPosition;
    transform().localPosition = {p.x + deltaV.x / 30.0f, p.y + deltaV.y / 30.0f, p.z};
  }
}

engine::Task MapCamera::KeepInBounds() {
  for (;;) {
    co_await engine::EndOfFrame{};
    Vec3 p = transform().localPosition;
    transform().localPosition = ApplyBounds(p);
  }
}

engine::Status MapCamera::Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) {
  level::TemplateFields f(json, {"Camera", "Bounds"});
  if (f.r().Has("Camera")) ctx.RefComponent(json["Camera"], Camera);
  if (f.r().Has("Bounds")) {
    engine::JsonReader b = f.r().Child("Bounds");
    if (b.ExpectObject()) {
      b.Get("center", Bounds.center);
      b.Get("extents", Bounds.extents);
      if (Bounds.extents.x < 0 || Bounds.extents.y < 0)
        f.Error("Bounds", "extents can't be negative");
    }
  }
  return f.Finish();
}

}  // namespace gumdrop::map
