/*
 * Writes a score into the text label found among the object's children and tints it by item
 * colour; without a label nothing happens.
 */
#include "items/ScorePopup.h"

#include <string>

#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/TextLabel.h"
#include "items/TemplateFields.h"

namespace gumdrop::items {

void ScorePopup::Show(int value, int color) {
  auto* label = gameObject()->GetComponentInChildren<engine::TextLabel>();
  if (!label) return;
  label->text = std::to_string(value);
  // The two colour lists are checked separately because their lengths may differ: with 6 fills and
  // 4 outlines, colour 5 changes only the fill.
  if (color >= 0 && color < static_cast<int>(scoresColors.size()))
    label->color = scoresColors[static_cast<size_t>(color)];
  if (color >= 0 && color < static_cast<int>(scoresColorsOutline.size()))
    label->outlineColor = scoresColorsOutline[static_cast<size_t>(color)];
}

engine::Status ScorePopup::Load(const nlohmann::json& json, engine::TemplateLoadContext&) {
  TemplateFields f(json, {"scoresColors", "scoresColorsOutline"});
  f.r().Get("scoresColors", scoresColors);
  f.r().Get("scoresColorsOutline", scoresColorsOutline);
  return f.Finish();
}

}  // namespace gumdrop::items
