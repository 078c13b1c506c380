// A group of matching items as the items see it: its members, their colour and the bonus item
// the group makes. The group finder hands its groups to the items as these (through the level
// controller, level::LevelState::MatchesAround), each still the live group.
#pragma once

#include <memory>
#include <vector>

#include "level/Vocabulary.h"

namespace gumdrop::items {

class Item;

class IItemGroup {
 public:
  virtual ~IItemGroup() = default;
  /// The members that still exist.
  virtual std::vector<Item*> Items() const = 0;
  virtual int Color() const = 0;
  /// The bonus item the group makes (NONE for none).
  virtual level::ItemsTypes NextType() const = 0;
};

using ItemGroupPtr = std::shared_ptr<IItemGroup>;

/// What an item asks of the bonus shapes drawn on its template: their priority (lower shapes are
/// tried first; a swap of two bonus items draws the lower one on top).
class IBonusShape {
 public:
  virtual ~IBonusShape() = default;
  virtual int BonusPriority() const = 0;
};

}  // namespace gumdrop::items
