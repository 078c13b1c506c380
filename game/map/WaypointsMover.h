// The map's marker: the little figure that shows where the player stands. It carries the map's
// path (the points the level buttons stand on, in level order) and walks between two points in
// one second of game time, whatever their distance.
#pragma once

#include <functional>
#include <vector>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"

namespace gumdrop::map {

/// The map's path: one point per level button, level 1 first. The marker walks, and the road is
/// drawn, straight from point to point.
struct MapPath {
  std::vector<engine::Vec2> Waypoints;
};

class WaypointsMover : public engine::Component {
  GUMDROP_COMPONENT(WaypointsMover)
 public:
  MapPath Path;
  static constexpr float kWalkSeconds = 1;

  /// Puts the marker on `from` and walks it to `to`; `finishedAction` runs when it arrives (on a
  /// later frame). A new walk replaces one under way, whose action then never runs.
  void Move(engine::Vec3 from, engine::Vec3 to, std::function<void()> finishedAction);
  bool IsMoving() const { return IsTaskRunning(walk_); }

  /// Fields: "Waypoints" (a list of [x, y]).
  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

 protected:
  void OnDisable() override;

 private:
  engine::Task Walk(engine::Vec3 from, engine::Vec3 to);
  std::function<void()> finished_;
  engine::TaskHandle walk_;
};

}  // namespace gumdrop::map
