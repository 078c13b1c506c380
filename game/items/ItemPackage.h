// A package (wrapped candy): destroyed, it blows up the 3 x 3 block around itself. It stays on
// the field about 1.05 s and holds every fall meanwhile (a GameBlocker on its object, gone when
// the package is back in the pool): 0.35 s after it was hit the block goes, 0.2 s later its
// picture goes, and 0.5 s after that the package itself (ItemDestroyAnimation runs the steps).
//
// Swapped with a striped candy it hands the pairing to the striped candy (three rows and three
// columns); with another package both blow up at once, each its own block, and neither scores or
// counts for the goals; a colour bomb or a marmalade decides the pairing itself. A package on
// wire does not go off: the wire loses a layer and the package stays.
#pragma once

#include <functional>
#include <string>

#include "items/ItemKind.h"

namespace gumdrop::items {

class ItemPackage : public ItemKind {
  GUMDROP_COMPONENT(ItemPackage)
 public:
  // Effect templates of the explosion; the explosion sequence uses its own.
  std::string explosion, explosion2, circle;
  /// Never invoked.
  std::function<void()> callbackDestroy;
  int priority = 0;
  bool canBeStarted = false;

  int GetPriority() const { return priority; }
  bool CanBeStarted() const { return canBeStarted; }
  bool IsAnimationFinished() const { return animationFinished; }

  /// The explosion: called once by the destroy task as Destroy(self, none), or by the pairing
  /// of two packages (which bypasses DestroyItem).
  void Destroy(Item* item1, Item* item2) override;
  /// The pairing after a swap (this is item1).
  void Check(Item* item1, Item* item2) override;
  /// The sprites, taken in their present drawing order, get the orders order, order + 1, ...
  void SetOrder(int order) override;
};

}  // namespace gumdrop::items
