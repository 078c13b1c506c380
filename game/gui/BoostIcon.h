// One booster button: in the level's start menu (the pre-level boosters) or in the booster bar
// of the level screen (the in-level boosters).
//
// A press arms or ticks the booster when the player owns one, and opens the booster shop when
// not. Pre-level boosters are ticked: the level controller's counters then say how many items of
// the first field become bonus items. An in-level booster becomes the level controller's active
// booster; while it waits to be used every other in-level button is locked. The owned count comes
// from the settings store under the booster kind's name.
#pragma once

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/WorldLocal.h"
#include "level/Vocabulary.h"

namespace gumdrop::engine {
class SceneObject;
class TextLabel;
}  // namespace gumdrop::engine

namespace gumdrop::gui {

class BoostShop;
struct BoostProduct;
using BoostShopWindow = BoostShop;

class BoostIcon : public engine::Component {
  GUMDROP_COMPONENT(BoostIcon)
 public:
  level::BoostType type = level::BoostType::None;
  engine::Ref<engine::TextLabel> boostCount;  // the owned count
  engine::Ref<engine::SceneObject> plus;      // shown when none is owned: buy more
  engine::Ref<engine::SceneObject> counter;   // the count's frame
  engine::Ref<engine::SceneObject> check;     // the tick of a chosen pre-level booster
  bool checkOn = false;
  const BoostProduct* boostProduct = nullptr;
  engine::Ref<engine::SceneObject> Lock;
  engine::Ref<engine::SceneObject> Indicator;

  static inline engine::WorldLocal<engine::Ref<BoostShopWindow>> BoostShop;

  /// The button's press.
  void ActivateBoost();
  void Check(bool checkIt);
  void UnCheckBoost();
  /// Resets a pre-level button when the level's start menu opens.
  void InitBoost();
  void LockBoost();
  void UnLockBoost();
  bool Locked() const;
  /// Boosters of this kind the player owns.
  int BoostCount() const;
  void ShowPlus(bool show);
  void OpenBoostShop(const BoostProduct* product);

  bool OnMessage(std::string_view method, const std::string& arg) override;

  /// Fields: "boostType" (a booster kind's name), and paths inside the template to
  /// "boostCount" (its TextLabel), "plus", "counter", "check", "Lock" and "Indicator".
  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void RefreshCount();
};

/// The pre-level kinds, ticked in the start menu and applied when the level's first field is made.
bool IsPreLevelBoost(level::BoostType type);

}  // namespace gumdrop::gui
