// A look at items on the field before item generation exists: once a field of the level in play
// is built, every free square without an item gets a plain candy from the pool in a random
// colour of the level (ready-made lines are not avoided). The game scene has it only when the
// environment variable GUMDROP_FILL_FIELDS is set, for the desktop window and its screenshots;
// item generation makes it unnecessary.
#pragma once

#include <vector>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Object.h"

namespace gumdrop::field {
class FieldBoard;
}

namespace gumdrop::items {

class DebugFieldFill : public engine::Component {
  GUMDROP_COMPONENT(DebugFieldFill)
 public:
  /// Whether the game scene should carry one (the environment variable is set).
  static bool Wanted();
  /// Fills the free squares of `field`; returns how many items were placed.
  static int Fill(const engine::Ref<field::FieldBoard>& field);

 protected:
  void Update() override;

 private:
  std::vector<engine::Ref<field::FieldBoard>> filled_;
};

}  // namespace gumdrop::items
