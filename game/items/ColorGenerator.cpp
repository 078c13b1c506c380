/*
 * Draws a colour at random below the level's limit and redraws while the result is one that
 * already stands twice in a row beside the square.
 */
#include "items/ColorGenerator.h"

#include <algorithm>
#include <vector>

#include "blocks/Square.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/WorldLocal.h"
#include "level/LevelData.h"
#include "level/LevelState.h"

namespace gumdrop::items {

int ColorGenerator::ColorCount(int fallback) {
  if (const level::LevelState* lm = level::LevelState::THIS; lm && lm->levelData)
    return lm->levelData->colorLimit;
  if (const level::LevelData* ld = level::LevelData::THIS) return ld->colorLimit;
  return fallback;
}

ColorGenerator& ColorGenerator::Default() {
  static const engine::WorldLocal<ColorGenerator> generator;  // per World
  return generator.get();
}

int ColorGenerator::GenColor(blocks::Square* square, int maxColors, int, bool) {
  const int n = ColorCount(maxColors);
  if (n < 1) return 0;
  // With n = 4 and colours 0 and 2 excluded, 2 < 3 holds and the draw repeats until 1 or 3 comes.
  // With three of the four excluded, 3 < 3 fails and the first draw is kept.
  std::vector<int> excluded;
  if (square)
    for (int c = 0; c < n; ++c)
      if (square->GetMatchColorAround(c) >= 2) excluded.push_back(c);
  engine::Random& rnd = engine::Random::Shared();
  int c = rnd.Range(0, n);
  // With one allowed colour left (or none) the first draw stands, excluded or not.
  while (std::find(excluded.begin(), excluded.end(), c) != excluded.end() &&
         static_cast<int>(excluded.size()) < n - 1)
    c = rnd.Range(0, n);
  return c;
}

}  // namespace gumdrop::items
