// Spread the jelly: the first sub-goal asks for every jelly cell of the level.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "targets/Target.h"

namespace gumdrop::targets {

class JellyBlock : public Target {
 public:
  const char* ClassName() const override { return "JellyBlock"; }
  void InitTarget(level::LevelData& levelData) override;
  std::shared_ptr<Target> DeepCopy() const override { return std::make_shared<JellyBlock>(*this); }
};

}  // namespace gumdrop::targets
