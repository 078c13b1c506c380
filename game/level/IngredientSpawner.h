// Which ingredient kinds a spawner may throw in. The percentages are kept as authored; play reads
// only the two flags.
#pragma once

namespace gumdrop::level {

struct IngredientSpawner {
  bool Ingredient_01 = false;
  bool Ingredient_02 = false;
  float Ingredient_01_persentage = 0;
  float Ingredient_02_persentage = 0;

  bool operator==(const IngredientSpawner&) const = default;
};

}  // namespace gumdrop::level
