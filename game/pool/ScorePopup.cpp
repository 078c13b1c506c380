/*
 * Fills in a score number's text and colours and places it in the scene. ShowAt takes an instance
 * from the current pool and passes it to Show, which writes to the first text label found on the
 * object or below it.
 */
#include "pool/ScorePopup.h"

#include <string>

#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/TextLabel.h"
#include "level/TemplateFields.h"
#include "pool/ObjectPooler.h"

namespace gumdrop::pool {

void ScorePopup::Show(int value, int color) {
  auto* label = gameObject()->GetComponentInChildren<engine::TextLabel>();
  if (!label) return;
  label->text = std::to_string(value);
  // Each list is checked against its own length, as they may differ: with 6 colours and 4
  // outlines, index 5 sets the colour and leaves the outline alone.
  if (color >= 0 && color < static_cast<int>(scoresColors.size()))
    label->color = scoresColors[static_cast<size_t>(color)];
  if (color >= 0 && color < static_cast<int>(scoresColorsOutline.size()))
    label->outlineColor = scoresColorsOutline[static_cast<size_t>(color)];
}

void ScorePopup::ShowAt(int value, engine::Vec3 position, int color,
                        const engine::Object* requester) {
  ObjectPooler* pool = ObjectPooler::Instance.get();
  engine::SceneObject* popup = pool ? pool->GetPooledObject("ScorePopup", requester) : nullptr;
  if (!popup) return;
  popup->transform().SetPosition({position.x, position.y, position.z - 1});  // over the field
  // The instance is already active at this point, because GetPooledObject activates by default.
  if (auto* p = popup->GetComponent<ScorePopup>()) p->Show(value, color);
}

engine::Status ScorePopup::Load(const nlohmann::json& json, engine::TemplateLoadContext&) {
  level::TemplateFields f(json, {"scoresColors", "scoresColorsOutline"});
  f.r().Get("scoresColors", scoresColors);
  f.r().Get("scoresColorsOutline", scoresColorsOutline);
  return f.Finish();
}

}  // namespace gumdrop::pool
