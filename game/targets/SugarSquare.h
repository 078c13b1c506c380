// Clear the sugar squares: the first sub-goal asks for every sugar cell.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "targets/Target.h"

namespace gumdrop::targets {

class SugarSquare : public Target {
 public:
  const char* ClassName() const override { return "SugarSquare"; }
  void InitTarget(level::LevelData& levelData) override;
  std::shared_ptr<Target> DeepCopy() const override { return std::make_shared<SugarSquare>(*this); }
};

}  // namespace gumdrop::targets
