// A piece standing on a square.
//
// Placeholder: the level controller needs an item's square, kind, pending kind and the
// conversion call, the destroying flag, the two items of the swap in progress and the idle
// direction nudge; the squares need the fall flags, the colour, the neighbour-hit flag, the fall
// path type and the destroy entry. The items issue gives items their whole life cycle (falling,
// swapping, destroying through the pool, bonus effects) and replaces this class.
#pragma once

#include <functional>
#include <vector>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Object.h"
#include "level/Vocabulary.h"

namespace gumdrop::blocks {
class Square;
}

namespace gumdrop::items {

class Item : public engine::Component {
  GUMDROP_COMPONENT(Item)
 public:
  /// One point of a fall path: where the item goes, on which square, and whether it gets there
  /// at once (the exit of a teleport).
  struct Waypoint {
    engine::Vec3 destPosition;
    engine::Ref<blocks::Square> square;
    bool instant = false;
    Waypoint(engine::Vec3 position, blocks::Square* sq);
  };

  static inline engine::Ref<Item> usedItem;
  static inline engine::Ref<Item> usedItemSecond;

  engine::Ref<blocks::Square> square;
  engine::Ref<blocks::Square> previousSquare;
  level::ItemsTypes currentType = level::ItemsTypes::NONE;
  level::ItemsTypes nextType = level::ItemsTypes::NONE;
  int color = 0;
  bool destroying = false;
  bool dontDestroyForThisCombine = false;
  bool canBePooled = true;  // the pool skips an item whose animation still owns its transform
  bool needFall = false;
  bool falling = false;
  int fallingID = 0;
  bool justCreatedItem = false;
  /// Dies when a neighbouring square is hit (a spiral).
  bool DestroyByNeighbour = false;
  /// Takes part in matches (false for ingredients and other pieces that never match).
  bool Combinable = true;
  /// The last fall path handed to the placeholder fall (for tests of the squares' fall rules).
  std::vector<Waypoint> lastFallPath;

  level::ItemsTypes NextType() const { return nextType; }
  void SetNextType(level::ItemsTypes t) { nextType = t; }
  /// Placeholder conversion: takes the pending kind at once.
  void ChangeType(std::function<void(Item*)> callback, bool dontDestroyForThisCombine,
                  bool destroyBlock);
  /// Placeholder nudge along the square's gravity; reports completion at once.
  void DirectionAnimation(std::function<void()> onDone);

  /// The path from the square the item leaves (or its own square) down to `target`.
  std::vector<Waypoint> GenerateWaypoints(blocks::Square* target) const;
  /// Placeholder fall: records the path, lands on its last point at once and clears the fall
  /// flags. The items issue replaces it with the animated fall task.
  void StartFallingTo(std::vector<Waypoint> waypoints, bool animate,
                      std::function<void()> callback);
  /// Placeholder destroy: marks the item destroying, frees its square and removes the object.
  void DestroyItem(bool showScore, bool anim, Item* explodedItem, bool explEffect);
};

}  // namespace gumdrop::items
