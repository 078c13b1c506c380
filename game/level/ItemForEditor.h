// An item placed on a cell by the level designer. Every stored cell carries one; an empty record
// (`ItemType` NONE, no template) means nothing is pre-placed.
//
// `Texture` is the editor's preview picture and is kept only so that a level saves back as it
// was authored; the game never draws it. The item's colour component and item interface are
// found on the template when the item is made, so they are not stored here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/Vector2Int.h"
#include "level/Vocabulary.h"

namespace gumdrop::level {

class ItemForEditor {
 public:
  int32_t Color = 0;
  ItemsTypes ItemType = ItemsTypes::NONE;
  std::string Texture;  // sprite path, editor preview only
  std::string Item;     // object template path of the item, "" when none
  bool EnableMarmaladeTargets = false;
  std::vector<Vector2Int> TargetMarmaladePositions;
  int32_t order = 0;

  /// True when a designer placed something here.
  bool IsPlaced() const { return ItemType != ItemsTypes::NONE || !Item.empty(); }

  /// Stores the colour index. The preview picture for that colour is the editor's business.
  void SetColor(int32_t color, int32_t currentLevel);

  ItemForEditor DeepCopy() const { return *this; }

  bool operator==(const ItemForEditor&) const = default;
};

}  // namespace gumdrop::level
