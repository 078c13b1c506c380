// A child picture that follows its item's colour with pictures of its own (a wrapper's ribbon,
// a marmalade's pieces). Without pictures of its own it takes the item's set for the level.
//
// Template fields: "Sprites" (paths, index = colour), "randomEditorSprite".
#pragma once

#include <string>
#include <vector>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Resources.h"
#include "items/IColorChangable.h"

namespace gumdrop::items {

class NestedColor : public engine::Component, public IColorChangable {
  GUMDROP_COMPONENT(NestedColor)
 public:
  std::vector<const engine::Sprite*> Sprites;
  const engine::Sprite* randomEditorSprite = nullptr;

  void OnColorChanged(int color) override;

  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

 protected:
  void Awake() override;
};

}  // namespace gumdrop::items
