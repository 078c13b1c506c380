// The looks of a block kind that is stacked in several layers: one layer template per layer, in
// order. The first layer of a run of this kind on a cell takes the first look, the second the
// second, and a run longer than the list reuses the last look.
//
// In a template the looks are children of the block's root object and `layers` names them by
// path: "layers": ["Layer1", "Layer2"].
#pragma once

#include <string>
#include <vector>

#include "gumdrop/engine/Component.h"

namespace gumdrop::blocks {

class Square;

class LayeredBlock : public engine::Component {
  GUMDROP_COMPONENT(LayeredBlock)
 public:
  std::vector<engine::Ref<Square>> layers;

  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;
};

}  // namespace gumdrop::blocks
