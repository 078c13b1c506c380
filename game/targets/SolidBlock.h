// Break the solid blocks: the first sub-goal asks for every cell holding one.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "targets/Target.h"

namespace gumdrop::targets {

class SolidBlock : public Target {
 public:
  const char* ClassName() const override { return "SolidBlock"; }
  void InitTarget(level::LevelData& levelData) override;
  std::shared_ptr<Target> DeepCopy() const override { return std::make_shared<SolidBlock>(*this); }
};

}  // namespace gumdrop::targets
