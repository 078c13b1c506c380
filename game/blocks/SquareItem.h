// An item as the squares see it: what a square reads of the item standing on it or falling
// into it, and what it asks the item to do. Every item is one (items::Item, through
// items::ItemBehaviour), so a square reaches the item it holds through ItemOf without the items'
// own headers.
#pragma once

#include <functional>
#include <vector>

#include "blocks/IField.h"
#include "blocks/IMarmaladeTargetable.h"
#include "blocks/ISquareItemCommon.h"
#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Object.h"
#include "level/Vocabulary.h"

namespace gumdrop::field {
class FieldBoard;
}
namespace gumdrop::items {
class Item;
class IColorGenerator;
}  // namespace gumdrop::items

namespace gumdrop::blocks {

class Square;

class SquareItem : public engine::Component,
                   public ISquareItemCommon,
                   public IField,
                   public IMarmaladeTargetable {
 public:
  // --- what a square reads ---
  /// The colour the item matches by (a colourless item matches nothing).
  virtual int color() const = 0;
  virtual level::ItemsTypes Kind() const = 0;
  virtual bool IsDestroying() const = 0;
  virtual bool IsFalling() const = 0;
  virtual bool NeedsFall() const = 0;
  /// Made by a refill and not yet landed.
  virtual bool IsJustCreated() const = 0;
  virtual bool CanCombine() const = 0;
  virtual int FallingID() const = 0;
  /// Goes when a block next to it is hit.
  virtual bool IsDestroyedByNeighbour() const = 0;
  /// The square the item stands on or is bound for.
  virtual Square* BoundSquare() const = 0;
  /// The cap on how many items made from the same template are out at once.
  virtual int SpawnCap() const = 0;
  /// A handle on this use of the item (what a square's `item` holds).
  virtual engine::Ref<items::Item> Handle() = 0;

  // --- what a square asks of it ---
  /// A new item on `square` of `field` (not yet linked from the square).
  virtual void PlaceOn(Square* square, const engine::Ref<field::FieldBoard>& field) = 0;
  virtual void SetNeedFall(bool value) = 0;
  virtual void SetFalling(bool value) = 0;
  /// The item leaves `from` for `target` and has to fall there.
  virtual void BindFor(Square* target, Square* from) = 0;
  virtual void SetColor(int value) = 0;
  /// A colour from `generator`, or from the default generator when there is none.
  virtual void GenColorOrDefault(items::IColorGenerator* generator) = 0;
  virtual void SetJustCreatedItem(bool value) = 0;
  /// In a time-limited level a fresh plain candy may carry a plus-five-seconds marker.
  virtual void CheckPlusFive() = 0;
  /// Destroyed by a hit on a neighbouring block: no score shown, with particles, no cause.
  virtual void DestroyByHit() = 0;
  virtual std::vector<Waypoint> GenerateWaypoints(Square* target) const = 0;
  virtual void StartFallingTo(std::vector<Waypoint> waypoints, bool animate = true,
                              std::function<void()> callback = {}) = 0;
};

/// The item behind a square's handle (null when there is none).
inline SquareItem* ItemOf(const engine::Ref<items::Item>& ref) {
  // An item handle is only ever set from an items::Item, which is a SquareItem.
  return static_cast<SquareItem*>(engine::ObjectRegistry::Get(ref.Id()));
}

}  // namespace gumdrop::blocks
