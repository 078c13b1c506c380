/*
 * Reads the `layers` paths of a block template and queues each as a reference to a Square. A
 * template without the key loads with no looks.
 */
#include "blocks/LayeredBlock.h"

#include <nlohmann/json.hpp>

#include "blocks/Square.h"
#include "gumdrop/engine/Template.h"

namespace gumdrop::blocks {

engine::Status LayeredBlock::Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) {
  if (!json.contains("layers")) return engine::Status::Ok();
  const nlohmann::json& list = json["layers"];
  if (!list.is_array()) {
    return engine::Status::Fail("layers: expected an array of paths to the layer looks");
  }
  // Every entry is checked before `layers` is touched, so a bad path leaves the component as it
  // was and the message names its index.
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_string()) {
      return engine::Status::Fail("layers[" + std::to_string(i) +
                                  "]: expected a path inside the template");
    }
  }
  // Sized once before the references are queued: they are written into these slots later.
  layers.assign(list.size(), {});
  for (size_t i = 0; i < list.size(); ++i) ctx.RefComponent<Square>(list[i], layers[i]);
  return engine::Status::Ok();
}

}  // namespace gumdrop::blocks
