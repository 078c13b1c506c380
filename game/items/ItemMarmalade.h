// A marmalade: when destroyed it launches its flying pieces (MarmaladeFly, children of the
// item). Each piece backs away, drifts over the field, chooses a target (a goal-related square
// or item when there is one), flies to it and destroys it — or, when the marmalade was swapped
// with a striped item or a package, first turns it into that kind so it goes off at once. The
// marmalade stays on its square, marked as being destroyed, until all its pieces have landed.
//
// Template fields: those of ItemKind. The pieces are the MarmaladeFly children.
#pragma once

#include <functional>
#include <vector>

#include "gumdrop/engine/Task.h"
#include "items/ItemKind.h"

namespace gumdrop::items {

class MarmaladeFly;

class ItemMarmalade : public ItemKind {
  GUMDROP_COMPONENT(ItemMarmalade)
 public:
  /// Destroy without launching the pieces (the double colour-bomb sweep sets it).
  bool noMarmaladeLaunch = false;
  /// A chained marmalade for DestroySecond.
  engine::Ref<ItemMarmalade> secondItem;
  /// The pieces have been launched once in this use of the item.
  bool destroyStarted = false;

  /// The flying pieces (found among the children, inactive ones included).
  std::vector<MarmaladeFly*> marmalades() const;

  void Check(Item* item1, Item* item2) override;
  void Destroy(Item* item1, Item* item2) override;
  void InitItem() override;
  void SetOrder(int order) override;
  Item* GetParentItem() const override;

  /// Launches every piece; each turns its target into `kind` first (NONE: destroys it).
  void CreateMarmalade(level::ItemsTypes kind);
  void CreateMarmaladeWithType(level::ItemsTypes kind) { CreateMarmalade(kind); }
  void DestroySecond(Item* item1, Item* item2);
  /// Every piece runs `action` when it reaches its target.
  void SetCallback(std::function<void()> action);
  /// Waits while any piece is still out, then the marmalade leaves the field.
  engine::Task WaitForReachTarget();

 protected:
  void OnDisable() override;
};

}  // namespace gumdrop::items
