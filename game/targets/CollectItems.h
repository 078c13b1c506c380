// Collect items: the amount is the sum of the sub-goals' counts.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "targets/Target.h"

namespace gumdrop::targets {

class CollectItems : public Target {
 public:
  const char* ClassName() const override { return "CollectItems"; }
  void InitTarget(level::LevelData& levelData) override;
  std::shared_ptr<Target> DeepCopy() const override {
    return std::make_shared<CollectItems>(*this);
  }

  int32_t CountTarget() const { return amount; }
  int32_t CountTargetSublevel() const { return amount; }
  int32_t GetDestinationCount() const { return destAmount; }
  int32_t GetDestinationCountSublevel() const { return destAmount; }
  /// The count of the first sub-goal whose picture has this path, else the whole amount.
  int32_t GetCount(std::string_view spriteName) const;
};

}  // namespace gumdrop::targets
