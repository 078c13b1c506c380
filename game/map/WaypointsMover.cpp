#include "map/WaypointsMover.h"

#include <algorithm>

#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/World.h"
#include "level/TemplateFields.h"

namespace gumdrop::map {

using engine::Vec3;

void WaypointsMover::Move(Vec3 from, Vec3 to, std::function<void()> finishedAction) {
  StopTask(walk_);
  finished_ = std::move(finishedAction);
  transform().SetPosition(from);
  walk_ = StartTask(Walk(from, to));
}

engine::Task WaypointsMover::Walk(Vec3 from, Vec3 to) {
  engine::Clock& clock = gameObject()->world()->clock;
  const double start = clock.time;
  float t = 0;
  while (clock.time - start < kWalkSeconds) {
    const float k = std::max(t, 0.0f) / kWalkSeconds;
    transform().SetPosition({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k, 0});
    t += clock.deltaTime;
    co_await engine::EndOfFrame{};
  }
  // The last step of the walk falls a frame short of the point: the marker arrives on it.
  transform().SetPosition({to.x, to.y, 0});
  std::function<void()> finished = std::move(finished_);
  finished_ = nullptr;
  if (finished) finished();
}

void WaypointsMover::OnDisable() {
  // A walk cut short (the map was hidden) does not arrive.
  finished_ = nullptr;
}

engine::Status WaypointsMover::Load(const nlohmann::json& json, engine::TemplateLoadContext&) {
  level::TemplateFields f(json, {"Waypoints"});
  f.r().Get("Waypoints", Path.Waypoints);
  return f.Finish();
}

}  // namespace gumdrop::map
