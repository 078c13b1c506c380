// One flying piece of a marmalade (a child object of the item). Launched, it backs away along
// its start direction, drifts to a random point near the field's centre while growing and
// turning, then chooses a target and flies to it in 0.4 s, following the target while it moves
// and choosing again at once when the target starts being destroyed or leaves. On arrival it
// hits the target (see ReachItem) and hides.
//
// A target is claimed by setting its marmalade target to the piece, so that no second piece of
// any marmalade chooses it; the claim is released when the piece hides.
//
// Template fields: "explosionTemplate" (template path of the hit effect), "particles" (path of
// the trail child), "startDirection", "animationTime", "priority", "originSortingOrder".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Task.h"
#include "level/Vector2Int.h"
#include "level/Vocabulary.h"

namespace gumdrop::blocks {
class IMarmaladeTargetable;
}

namespace gumdrop::items {

class Item;
class ItemMarmalade;

class MarmaladeFly : public engine::Component {
  GUMDROP_COMPONENT(MarmaladeFly)
 public:
  /// Seconds of the approach to the target.
  static constexpr float kApproachTime = 0.4f;
  /// Seconds between two searches when no target is free.
  static constexpr float kSearchStep = 0.01f;

  std::string explosionTemplate = "Prefabs/Effects/MarmaladeHit";
  engine::Ref<engine::SceneObject> particles;
  std::function<void()> callback;
  bool reachedTarget = false;
  int priority = 1;
  bool canBeStarted = false;
  level::ItemsTypes nextItemType = level::ItemsTypes::NONE;
  bool setJelly = false;
  std::vector<level::Vector2Int> targets;
  float animationTime = 1.5f;
  engine::Vec3 pos, scale{1, 1, 1};
  engine::Quat rot;
  int originSortingOrder = 2;
  engine::Vec3 startDirection{0, -0.6f, 0};
  engine::Ref<ItemMarmalade> thisItem;

  /// The chosen target (an item or a square), or null.
  blocks::IMarmaladeTargetable* TargetItem() const;
  void SetTargetItem(blocks::IMarmaladeTargetable* target);

  void SetDirection(engine::Vec3 v);
  void StartFly();
  engine::Task FindTargetLoop();
  /// During the approach: drops a target that started being destroyed or left; true then.
  bool CheckTargetUpdate(float t);
  void FindTarget();
  void ReachItem();
  void DestroyMarmalade();
  void SecondPartDestroyAnimation(std::function<void()> cb) { callback = std::move(cb); }
  bool IsAnimationFinished() const { return reachedTarget; }
  int GetPriority() const { return priority; }
  bool CanBeStarted() const { return canBeStarted; }

  /// The candidates of `candidates` a piece may take: not claimed by another piece, not the
  /// marmalade itself, and not an item being destroyed.
  static std::vector<blocks::IMarmaladeTargetable*> MarmaladeCondition(
      const std::vector<blocks::IMarmaladeTargetable*>& candidates,
      const engine::SceneObject* piece, const Item* marmalade);
  /// The candidate nearest to `from`, each counted nearer by the kind number of its item (a
  /// time bomb 8 units, a package 3); the first of equal ones.
  static blocks::IMarmaladeTargetable* Nearest(
      const std::vector<blocks::IMarmaladeTargetable*>& candidates, engine::Vec3 from);
  /// An item a piece may go for outside the goal and jelly rules: on the field, explodable and
  /// resting.
  static bool ArgItems(const Item* item);

  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Task LaunchCor();
  void Hide();
  void RestoreRest();
  void SetSorting(const std::string& layer, int order);

  engine::Ref<engine::Component> target_;  // the target as a component (item or square)
  blocks::IMarmaladeTargetable* targetIface_ = nullptr;
  int targetUse_ = 0;  // the pool generation of an item target when it was chosen
  engine::TaskHandle flight_;
  bool awoken_ = false;
};

}  // namespace gumdrop::items
