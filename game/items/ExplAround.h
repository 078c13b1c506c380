// The package's blast seen from around it: when handed the package, every item of the 3 x 3
// block around it has its picture pushed outwards, away from the package, and brought back. Only
// the pictures move (the items' animated part), so where the items stand does not change; an item
// keeps out of the pool until its picture is back at rest.
//
// Template fields: "push" (world units the pictures go out, above 0), "seconds" (out and back,
// above 0).
#pragma once

#include "gumdrop/engine/Component.h"

namespace gumdrop::items {

class Item;

class ExplAround : public engine::Component {
  GUMDROP_COMPONENT(ExplAround)
 public:
  float push = 0.3f;
  float seconds = 0.35f;

  /// Pushes the pictures around `package` out and back.
  void SetItem(Item* package);

  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;
};

}  // namespace gumdrop::items
