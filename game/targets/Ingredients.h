// Bring ingredients down: counted like CollectItems, with a count per field.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "targets/CollectItems.h"

namespace gumdrop::targets {

class Ingredients : public CollectItems {
 public:
  const char* ClassName() const override { return "Ingredients"; }
  void InitTarget(level::LevelData& levelData) override;
  std::shared_ptr<Target> DeepCopy() const override { return std::make_shared<Ingredients>(*this); }

  /// Ingredients brought down, one entry per field of the level.
  std::vector<int32_t> fulledCountPerLevel;
};

}  // namespace gumdrop::targets
