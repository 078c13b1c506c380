/*
 * Combines the settings of the enabled groups on an object and its ancestors. Alphas multiply,
 * while a single group that refuses interaction or raycasts decides for everything below it.
 */
#include "gumdrop/engine/CanvasGroup.h"

#include "LoadFields.h"
#include "gumdrop/engine/SceneObject.h"

namespace gumdrop::engine {

// With no enabled group on the way up the result is 1; a group at 0.5 inside another at 0.5 gives
// 0.25.
float CanvasGroup::AlphaAt(const SceneObject* obj) {
  float a = 1;
  for (const Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent())
    for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>())
      if (g->enabled()) a *= g->alpha;
  return a;
}

bool CanvasGroup::InteractableAt(const SceneObject* obj) {
  // A null object has no groups to ask, so the answer is true.
  for (const Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent())
    for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>())
      if (g->enabled() && !g->interactable) return false;
  return true;
}

bool CanvasGroup::BlocksRaycastsAt(const SceneObject* obj) {
  for (const Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent())
    for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>())
      if (g->enabled() && !g->blocksRaycasts) return false;
  return true;
}

Status CanvasGroup::Load(const nlohmann::json& json, TemplateLoadContext&) {
  scene2d_detail::LoadFields f(json);
  float a = alpha;
  if (f.r().Get("alpha", a)) {
    // An alpha out of range is reported and the former one kept.
    if (a < 0 || a > 1)
      f.Error("alpha", "must be from 0 to 1");
    else
      alpha = a;
  }
  f.r().Get("interactable", interactable);
  f.r().Get("blocksRaycasts", blocksRaycasts);
  f.Enabled(*this);
  return f.Finish();
}

}  // namespace gumdrop::engine
