// For the tutorials: which single swap on the field would make a given bonus item. Every pair of
// neighbouring items is tried by exchanging their colours, scanning the field and exchanging
// them back; the first pair whose scan gives a group of that kind is the answer, and the move
// finder's tutorial hand is pointed at the item to drag.
#pragma once

#include <vector>

#include "level/Vocabulary.h"

namespace gumdrop::items {
class Item;
}
namespace gumdrop::field {
class FieldBoard;
}

namespace gumdrop::matching {

class Combine;

class BonusItemPrediction {
 public:
  /// On the level's current field: a swap to the right, else one downwards, that makes
  /// `itemType`. The group's items followed by the two items to swap; empty when none does.
  static std::vector<items::Item*> IsItemPredicted(level::ItemsTypes itemType);
  /// Tries each item with its right (`right`) or lower neighbour.
  static std::vector<items::Item*> PridictCombines(field::FieldBoard& field, bool right,
                                                   level::ItemsTypes itemType);
  /// The group makes the kind asked for; either striped kind counts for a striped request.
  static bool GetConditionByType(const Combine& x, level::ItemsTypes itemType);
};

}  // namespace gumdrop::matching
