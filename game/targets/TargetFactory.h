// Creates goal objects by class name. Goal kinds in the catalogue name their class, so the names
// are part of the data: "Gumdrop.Scripts.TargetScripts.SolidBlock" makes a SolidBlock goal.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "targets/Target.h"

namespace gumdrop::targets {

class TargetFactory {
 public:
  static constexpr std::string_view kPrefix = "Gumdrop.Scripts.TargetScripts.";

  /// A new goal object of the class with this full name, or null when there is no such class.
  static std::shared_ptr<Target> Create(std::string_view fullName);
  /// The same from a goal kind's name.
  static std::shared_ptr<Target> CreateByKind(std::string_view kindName) {
    return Create(std::string(kPrefix) + std::string(kindName));
  }
  /// True when a goal kind's name names a goal class.
  static bool IsKnownKind(std::string_view kindName);
  /// The kind names, in a fixed order.
  static std::vector<std::string> Kinds();
};

}  // namespace gumdrop::targets
