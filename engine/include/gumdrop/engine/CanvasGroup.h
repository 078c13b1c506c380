// Fades and switches off the pointer for a whole piece of interface at once: every element under
// an object with a CanvasGroup takes the product of the alphas above it, and is clickable or a
// pointer target only while every group above it allows that.
#pragma once

#include "gumdrop/engine/Component.h"

namespace gumdrop::engine {

class SceneObject;

class CanvasGroup : public Component {
  GUMDROP_COMPONENT(CanvasGroup)
 public:
  float alpha = 1;
  bool interactable = true;    // buttons below can be clicked
  bool blocksRaycasts = true;  // elements below can be under the pointer

  /// Product of the alphas of the enabled groups on `obj` and above it.
  static float AlphaAt(const SceneObject* obj);
  static bool InteractableAt(const SceneObject* obj);
  static bool BlocksRaycastsAt(const SceneObject* obj);

  /// Fields: "alpha" (0..1), "interactable", "blocksRaycasts".
  Status Load(const nlohmann::json& json, TemplateLoadContext& ctx) override;
};

}  // namespace gumdrop::engine
