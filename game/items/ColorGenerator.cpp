#include "items/ColorGenerator.h"

#include <algorithm>

#include "core/LevelManager.h"
#include "gumdrop/engine/Random.h"

namespace gumdrop::items {

int ColorGenerator::GenColor(blocks::Square*, int maxColors, int, bool) {
  int limit = maxColors;
  if (const core::LevelManager* lm = core::LevelManager::THIS; lm && lm->levelData)
    limit = std::min(limit, lm->levelData->colorLimit);
  if (limit < 1) return 0;
  return engine::Random::Shared().Range(0, limit);
}

}  // namespace gumdrop::items
