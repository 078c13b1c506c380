// The goals of one level, stored apart from the level at "Levels/Targets/TargetLevel" + number.
// `targetsEditor` is the resource path of the catalogue the goals' indexes refer to.
#pragma once

#include <string>
#include <vector>

#include "level/TargetEditorScriptable.h"
#include "level/TargetObject.h"

namespace gumdrop::targets {

struct TargetLevel {
  static constexpr std::string_view kPathPrefix = "Levels/Targets/TargetLevel";

  std::vector<TargetObject> targets;
  std::string targetsEditor = std::string(TargetEditorScriptable::kPath);

  static std::string PathFor(int32_t level) {
    return std::string(kPathPrefix) + std::to_string(level);
  }

  bool operator==(const TargetLevel&) const = default;
};

}  // namespace gumdrop::targets
