// The number that rises from a destroyed item: its score, in the colour of the item it came
// from (index into `scoresColors`; another index keeps the template's colour).
//
// Template fields: "scoresColors", "scoresColorsOutline" (colours, index = item colour).
#pragma once

#include <vector>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"

namespace gumdrop::pool {

class ScorePopup : public engine::Component {
  GUMDROP_COMPONENT(ScorePopup)
 public:
  std::vector<engine::Color> scoresColors;
  std::vector<engine::Color> scoresColorsOutline;

  void Show(int value, int color);
  /// The level's score pop-up: a pooled number showing `value` at `position` (world), in
  /// colour `color` (items pass their own colour, blocks 0). Nothing when the pool has none.
  static void ShowAt(int value, engine::Vec3 position, int color,
                     const engine::Object* requester = nullptr);

  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;
};

}  // namespace gumdrop::pool
