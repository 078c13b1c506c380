// A fly-off: the picture of a removed block layer (or of a goal object) leaving the field, to
// the goal panel when it counts for a goal. It takes kDuration either way. While
// it runs it stands for the cell it came from (`linkHash`, the hash code of that cell), so a
// second hit on that cell in the meantime is dropped rather than counted again.
#pragma once

#include <functional>
#include <vector>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Task.h"

namespace gumdrop::engine {
class World;
}

namespace gumdrop::blocks {

class AnimateItems : public engine::Component {
  GUMDROP_COMPONENT(AnimateItems)
 public:
  static constexpr float kDuration = 0.5f;
  static constexpr float kRise = 1.5f;  // world units the picture rises while it fades

  int linkHash = 0;
  /// A goal picture on its way to the goal panel (the turn waits for these).
  bool targetFlyOff = false;
  /// Runs once when the picture arrives (a goal counts it then); not when it is cut short.
  std::function<void()> onLanded;
  /// Where it flies to (a goal picture: its entry of the goal panel), shrinking a little on the
  /// way; without one it rises and fades where it is.
  bool toDestination = false;
  engine::Vec3 destination;

  /// Starts a fly-off of `sprite` at `from` (world) linked to the cell with `linkHash`.
  static AnimateItems* Launch(engine::World& world, const engine::Sprite* sprite, engine::Vec3 from,
                              engine::Vec3 scale, int linkHash);
  /// The fly-offs still running, oldest first.
  static std::vector<AnimateItems*> Running();
  /// A running fly-off is linked to the cell with this hash code.
  static bool IsLinked(int linkHash);

 protected:
  void Start() override;

 private:
  engine::Task Fly();
  static std::vector<engine::Ref<AnimateItems>>& List();
};

}  // namespace gumdrop::blocks
