// Reach a number of stars (or a score): nothing is taken from the level.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "targets/Target.h"

namespace gumdrop::targets {

class Stars : public Target {
 public:
  const char* ClassName() const override { return "Stars"; }
  void InitTarget(level::LevelData& levelData) override;
  std::shared_ptr<Target> DeepCopy() const override { return std::make_shared<Stars>(*this); }
};

}  // namespace gumdrop::targets
