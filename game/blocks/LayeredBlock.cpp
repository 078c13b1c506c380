#include "blocks/LayeredBlock.h"

#include <nlohmann/json.hpp>

#include "blocks/Square.h"
#include "gumdrop/engine/Template.h"

namespace gumdrop::blocks {

bool LayeredBlock::Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx,
                        std::string& error) {
  if (!json.contains("layers")) return true;
  const nlohmann::json& list = json["layers"];
  if (!list.is_array()) {
    error = "layers: expected an array of paths to the layer looks";
    return false;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_string()) {
      error = "layers[" + std::to_string(i) + "]: expected a path inside the template";
      return false;
    }
  }
  // Sized once before the references are queued: they are written into these slots later.
  layers.assign(list.size(), {});
  for (size_t i = 0; i < list.size(); ++i) ctx.RefComponent<Square>(list[i], layers[i]);
  return true;
}

}  // namespace gumdrop::blocks
