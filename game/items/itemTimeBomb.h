// A time bomb: counts down one step at the end of every turn from its field's bomb timer (at
// least 10) and ends the level when it reaches zero; its counter is drawn on the item. Destroyed
// by a match or an effect it explodes harmlessly. The bombs on the field are listed per game
// while they are enabled (exactly while they hear the end of turns), so the end-of-level check
// can read their timers and a continue can give each more turns.
//
// Template fields: those of ItemKind, plus "explosion" (template path of the effect of a
// harmless explosion), "timerLabel" and "sprite" (paths of the counter and the picture).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gumdrop/engine/Task.h"
#include "items/ItemKind.h"
#include "level/GameStateEvents.h"

namespace gumdrop::engine {
class TextLabel;
}

namespace gumdrop::items {

class itemTimeBomb : public ItemKind {
  GUMDROP_COMPONENT(itemTimeBomb)
 public:
  /// The countdown of a bomb on a field whose bomb timer is lower.
  static constexpr int kMinStart = 10;
  /// The countdown of a bomb enabled with no field in play.
  static constexpr int kNoField = 15;

  /// Turns left before the bomb goes off; never below 0.
  int timer = 5;
  /// The value the countdown started from.
  int startTimer = 5;
  engine::Ref<engine::TextLabel> timerLabel;
  engine::Ref<engine::SceneObject> sprite;
  std::string explosion = "Prefabs/Effects/BombExplosion";
  /// Run at the end of the failure explosion when no other action is given.
  std::function<void()> OnExlodeAnimationFinished;

  void InitItem() override;
  /// The pictures from `order` on, the counter above them.
  void SetOrder(int order) override;
  void Destroy(Item* item1, Item* item2) override;
  /// One turn has passed: one step down, not below 0.
  void OnTurnEnd();
  void UpdateTimer();
  /// The counter turns red and pulses.
  void Warning();
  /// The failure explosion (the player gave the level up): the limit is spent, the bomb shakes
  /// and bursts, then `callback` (OnExlodeAnimationFinished when none) runs.
  void ExlodeAnimation(bool hide, std::function<void()> callback);

  /// The enabled bombs of this game, in the order they were enabled.
  static std::vector<itemTimeBomb*> Active();

  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  /// Keeps the counter drawn just over the bomb's picture, whatever order the picture gets.
  void Update() override;

 private:
  engine::Task WarningCor();
  engine::TextLabel* Label() const;
  level::GameStateEvents::Token turnEndToken_ = 0;
};

}  // namespace gumdrop::items
