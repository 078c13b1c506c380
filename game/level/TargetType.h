// A level goal's kind, as an index into the goal catalogue.
#pragma once

#include <cstdint>

namespace gumdrop::targets {

class TargetContainer;

class TargetType {
 public:
  int32_t type = 0;

  /// The catalogue entry at `type`, loading the catalogue the first time; null when the
  /// catalogue is missing or has no such entry.
  const TargetContainer* GetTarget() const;

  bool operator==(const TargetType&) const = default;
};

}  // namespace gumdrop::targets
