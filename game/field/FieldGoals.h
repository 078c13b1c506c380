// What the level's goals read of the fields in play: the goal pictures they still show, the
// playable squares not yet covered by jelly, and the bottom row of the field being played. The
// level controller installs one for a level once its fields exist and removes it when the level
// ends.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "targets/FieldGoalCounter.h"

namespace gumdrop::engine {
class World;
}

namespace gumdrop::field {

class FieldBoard;

class FieldGoals : public targets::FieldGoalCounter {
 public:
  /// `fields` gives every field of the level; `current` the one being played (either may give
  /// none).
  FieldGoals(engine::World& world, std::function<std::vector<FieldBoard*>()> fields,
             std::function<FieldBoard*()> current);

  int32_t CountGoalPictures(const targets::TargetCounter& counter, bool subLevel) override;
  int32_t CountSpreadLeft(const targets::TargetCounter& counter, bool subLevel,
                          int32_t& availableSquares) override;
  std::vector<blocks::Square*> CurrentBottomRow() override;
  std::optional<engine::Vec3> GoalIconPosition(const engine::Sprite* picture) override;

  /// Finds the goal panel's entry for a picture (the panel belongs to the level screen, which
  /// the controller knows); none by default.
  std::function<std::optional<engine::Vec3>(const engine::Sprite*)> iconPosition;

 private:
  engine::World* world_;
  std::function<std::vector<FieldBoard*>()> fields_;
  std::function<FieldBoard*()> current_;
};

}  // namespace gumdrop::field
