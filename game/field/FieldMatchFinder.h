// What the field's clean-up asks of the group finder and the move finder: the lines of three a
// fresh fill happens to hold, and a ready-made 2 × 2 block of one colour. Both live above the
// field; the level's (or a test's) finder connects itself here for its game. While nothing is
// connected a fresh fill is not cleaned up, and the field says so in the log.
#pragma once

#include <vector>

#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::items {
class Item;
}

namespace gumdrop::field {

class FieldBoard;

class FieldMatchFinder {
 public:
  using Groups = std::vector<std::vector<items::Item*>>;
  virtual ~FieldMatchFinder() = default;

  /// The groups the field holds now: `lines`, those a turn would destroy, and `others`, every
  /// further group the finder looked at.
  virtual void FindLines(const FieldBoard& field, Groups& lines, Groups& others) = 0;
  /// The items of one ready-made 2 × 2 block of one colour, or none.
  virtual std::vector<items::Item*> FindSquareBlock(const FieldBoard& field) = 0;

  /// This game's finder, or null.
  static inline engine::WorldLocal<FieldMatchFinder*> THIS{nullptr};
};

}  // namespace gumdrop::field
