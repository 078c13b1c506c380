// One sub-goal of the older single-goal form: a template to collect with its amount. `count`
// never goes below 0 and `preCount` follows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "level/TargetContainer.h"
#include "level/Vocabulary.h"

namespace gumdrop::targets {

class SubTargetContainer {
 public:
  SubTargetContainer() = default;
  /// A sub-goal for `targetTemplate` (a template path) with `extraObject` (a sprite path) as its
  /// picture; `preCount` starts equal to `count`.
  SubTargetContainer(std::string targetTemplate, int32_t count, std::string extraObject);

  std::string targetTemplate;
  int32_t count = 0;
  int32_t Savecount = 0;
  int32_t preCount = 0;
  std::string extraObject;
  std::vector<std::string> extraObjects;
  int32_t color = 0;
  std::optional<TargetContainer> targetLevel;
  level::CollectingTypes collectingAction = level::CollectingTypes::Destroy;

  /// Adds i to `count`, never going below 0, and copies the result to `preCount`.
  void changeCount(int32_t i);

  bool operator==(const SubTargetContainer&) const = default;
};

}  // namespace gumdrop::targets
