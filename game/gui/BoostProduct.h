// One booster offer of the booster shop: which booster, how many come in it and its price in
// gems, with the texts the shop shows.
#pragma once

#include <string>

#include "gumdrop/engine/Object.h"
#include "level/Vocabulary.h"

namespace gumdrop::engine {
class SceneObject;
}

namespace gumdrop::gui {

struct BoostProduct {
  level::BoostType boostType = level::BoostType::None;
  std::string icon;  // picture path
  std::string description;
  int descriptionLocalizationRefrence = 0;
  std::string name;
  int nameLocalizationReference = 0;
  int count = 1;
  int GemPrices = 0;
  engine::Ref<engine::SceneObject> boostIconObject;

  const std::string& GetDescription() const { return description; }
  const std::string& GetName() const { return name; }
};

}  // namespace gumdrop::gui
