// What survives a reload of the game scene lives low, beside the level records
// (level/CrosssceneData.h); the controller's code still names it core::CrosssceneData.
#pragma once

#include "level/CrosssceneData.h"

namespace gumdrop::core {
using CrosssceneData = level::CrosssceneData;
}  // namespace gumdrop::core
