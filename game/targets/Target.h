// The level's goal object, created by name from the goal kind the level names
// ("Gumdrop.Scripts.TargetScripts." + kind name, see TargetFactory). One kind per goal class.
//
// This holds the older sub-goal amounts; the live goals are the level's TargetCounters. Kinds
// override InitTarget to take their amounts from the level; the per-frame counting of what
// the field shows belongs to the counters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "level/SubTargetContainer.h"

namespace gumdrop::level {
class LevelData;
}
namespace gumdrop::items {
class Item;
}
namespace gumdrop::blocks {
class Square;
}

namespace gumdrop::targets {

class Target {
 public:
  virtual ~Target() = default;

  int32_t amount = 0;
  int32_t destAmount = 0;
  std::vector<SubTargetContainer> subTargetContainers;
  std::string description;

  /// The class name without the namespace prefix ("CollectItems").
  virtual const char* ClassName() const = 0;
  /// The full name the class is created by, as written to the log.
  std::string ToString() const;

  /// Takes the goal's amounts from the level (called when the level has sub-goals).
  virtual void InitTarget(level::LevelData& levelData) = 0;

  /// Destroyed items, reported to every goal counter of the level in play (each counts the ones
  /// that show its pictures).
  void CheckItems(const std::vector<items::Item*>& items);
  /// Squares that lost a layer, or took part in a line or blast, told to every goal counter.
  void CheckSquares(const std::vector<blocks::Square*>& squares);
  void CheckSquare(const std::vector<blocks::Square*>& squares) { CheckSquares(squares); }

  virtual bool IsTargetReachedSublevel() const { return amount < 1; }
  virtual bool IsTotalTargetReached() const { return amount < 1; }
  virtual void CheckTargetItemsAfterDestroy() {}
  virtual bool IsIngredientRequire() const { return false; }

  /// A member-wise copy of the same kind.
  virtual std::shared_ptr<Target> DeepCopy() const = 0;
};

}  // namespace gumdrop::targets
