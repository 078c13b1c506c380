// One goal kind of the catalogue: its name (which is also the name of the class that counts it),
// its texts, how it counts and where its amount comes from, its default pictures and its object
// templates (the first is the item or block the goal is about). Templates are resource paths.
#pragma once

#include <string>
#include <vector>

#include "level/SpriteObject.h"
#include "level/Vocabulary.h"
#include "localization/LocalizationIndexFolder.h"

namespace gumdrop::targets {

class TargetContainer {
 public:
  std::string name;
  localization::LocalizationIndexFolder localization;
  level::CollectingTypes collectAction = level::CollectingTypes::Destroy;
  level::SetCount setCount = level::SetCount::Manually;
  bool CanSwithSublevel = false;
  std::vector<std::vector<SpriteObject>> defaultSprites;
  std::vector<std::string> templates;

  TargetContainer DeepCopy() const { return *this; }
  /// The goal's item or block template, "" when it has none.
  std::string FirstTemplate() const {
    return templates.empty() ? std::string() : templates.front();
  }

  bool operator==(const TargetContainer&) const = default;
};

}  // namespace gumdrop::targets
