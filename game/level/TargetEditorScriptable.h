// The goal catalogue: every goal kind a level can ask for. Levels refer to its entries by index
// (TargetType) and, in the older form, by name.
#pragma once

#include <string_view>
#include <vector>

#include "level/TargetContainer.h"

namespace gumdrop::targets {

class TargetEditorScriptable {
 public:
  static constexpr std::string_view kPath = "Levels/TargetEditorScriptable";

  std::vector<TargetContainer> targets;

  /// The first entry with this name, or null.
  const TargetContainer* GetTargetbyName(std::string_view name) const;
};

}  // namespace gumdrop::targets
