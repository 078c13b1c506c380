// The number that rises from a destroyed item: its score, in the colour of the item it came
// from (index into `scoresColors`; another index keeps the template's colour).
//
// Template fields: "scoresColors", "scoresColorsOutline" (colours, index = item colour).
#pragma once

#include <vector>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"

namespace gumdrop::items {

class ScorePopup : public engine::Component {
  GUMDROP_COMPONENT(ScorePopup)
 public:
  std::vector<engine::Color> scoresColors;
  std::vector<engine::Color> scoresColorsOutline;

  void Show(int value, int color);

  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;
};

}  // namespace gumdrop::items
