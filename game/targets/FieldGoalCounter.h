// What the goals need to know about the fields in play: how many goal pictures they still show
// and how many playable squares are not yet covered by jelly. The level controller installs one
// once fields exist; before that (while a level loads) nothing is on the field, so every such
// count is 0.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gumdrop/engine/Math.h"

namespace gumdrop::blocks {
class Square;
}
namespace gumdrop::engine {
struct Sprite;
}

namespace gumdrop::targets {

class TargetCounter;

class FieldGoalCounter {
 public:
  virtual ~FieldGoalCounter() = default;
  /// Goal pictures of `counter` shown on all fields, or on the current field with `subLevel`.
  virtual int32_t CountGoalPictures(const TargetCounter& counter, bool subLevel) = 0;
  /// Available squares minus the jelly pictures shown, and the number of available squares.
  virtual int32_t CountSpreadLeft(const TargetCounter& counter, bool subLevel,
                                  int32_t& availableSquares) = 0;
  /// The bottom row of the current field (where ingredients leave); empty without a field.
  virtual std::vector<blocks::Square*> CurrentBottomRow() { return {}; }
  /// Where the goal panel's entry showing `picture` stands in the world (where a counted
  /// object's picture flies to); none when no entry shows it.
  virtual std::optional<engine::Vec3> GoalIconPosition(const engine::Sprite* /*picture*/) {
    return std::nullopt;
  }

  /// The installed counter, or null.
  static FieldGoalCounter* Current();
  static void SetCurrent(FieldGoalCounter* counter);
};

}  // namespace gumdrop::targets
