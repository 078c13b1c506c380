/*
 * Shows the picture that belongs to the current colour, using the colour as an index into Sprites,
 * which is either loaded from the template or borrowed in Awake from a colourable component above
 * it.
 */
#include "items/NestedColor.h"

#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "items/IColorableComponent.h"
#include "level/TemplateFields.h"

namespace gumdrop::items {

void NestedColor::Awake() {
  // Pictures from the template take precedence, so the owner is asked only when there are none.
  if (!Sprites.empty()) return;
  engine::Transform* up = transform().parent();
  if (IColorableComponent* owner =
          up ? up->gameObject()->GetComponentInParent<IColorableComponent>() : nullptr)
    Sprites = owner->GetSprites(IColorableComponent::CurrentLevel());
}

void NestedColor::OnColorChanged(int c) {
  // With no pictures at all, every colour falls out here and the renderer keeps its present
  // sprite.
  if (c < 0 || c >= static_cast<int>(Sprites.size())) return;
  if (auto* r = GetComponent<engine::SpriteRenderer>())
    r->SetSprite(Sprites[static_cast<size_t>(c)]);
}

engine::Status NestedColor::Load(const nlohmann::json& json, engine::TemplateLoadContext&) {
  level::TemplateFields f(json, {"Sprites", "randomEditorSprite"});
  f.Sprites(f.r(), "Sprites", Sprites);
  if (f.r().Has("randomEditorSprite"))
    randomEditorSprite = f.Sprite(f.r().Child("randomEditorSprite"));
  return f.Finish();
}

}  // namespace gumdrop::items
