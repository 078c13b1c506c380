// The booster shop window (the "BoostShop" menu): shows one booster offer, and after a
// purchase calls back whoever opened it so that the press that found no booster is tried again.
//
// Its buy button ("Image/BuyBoost", message "BuyBoost") buys what the button shows: "Count"
// ("x3") boosters for "Price" gems; with too few gems the gems shop opens and nothing is spent.
#pragma once

#include <functional>
#include <vector>

#include "gui/BoostProduct.h"
#include "gumdrop/engine/Component.h"

namespace gumdrop::engine {
class TextLabel;
}

namespace gumdrop::gui {

class BoostShop : public engine::Component {
  GUMDROP_COMPONENT(BoostShop)
 public:
  engine::Ref<engine::TextLabel> description;
  engine::Ref<engine::TextLabel> boostName;
  std::function<void()> callback;
  level::BoostType boostType = level::BoostType::None;
  /// The offers, one per booster kind, at the index of the kind's number.
  std::vector<BoostProduct> boostProducts;

  /// The offer for a booster kind, or null when there is none.
  const BoostProduct* ProductFor(level::BoostType type) const;
  /// Shows the window with this offer; `cb` runs after a purchase.
  void SetBoost(const BoostProduct& product, std::function<void()> cb);
  /// Buys the offer shown on `button` (its "Count" and "Price" texts) for the shown kind.
  void BuyBoost(const engine::SceneObject* button);

  /// Fields: "boostName" and "description" (paths to TextLabels inside the template) and
  /// "boostProducts", a list of offers, each with "boostType", "icon", "name", "description",
  /// "count" (1 or more), "GemPrices" (0 or more) and "boostIconObject" (a path inside the
  /// template); no two offers for one kind.
  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

 protected:
  void OnEnable() override;
  bool OnMessage(std::string_view method, const std::string& arg) override;

 private:
  void ShowOfferPicture();
};

}  // namespace gumdrop::gui
