// Spawner settings of one cell: up to two special kinds the spawner throws in instead of an
// ordinary item, each with its chance (a fraction from 0 to 1), and the side items enter from.
#pragma once

#include <string>

#include "gumdrop/engine/Math.h"
#include "level/IngredientSpawner.h"
#include "level/Vector2Int.h"
#include "level/Vocabulary.h"

namespace gumdrop::level {

struct SingleSpawn {
  std::string SpawnId;
  Vector2Int position;
  engine::Vec2 direction;
  float SpawnPersentage = 0;
  float SpawnPersentage_2 = 0;
  IngredientSpawner IngredentSpawner_01;
  IngredientSpawner IngredentSpawner_02;
  Spawners SpawnersType = Spawners::None;
  Spawners SpawnersType_2 = Spawners::None;
  RotationType rotationType = RotationType::Top;

  bool operator==(const SingleSpawn&) const = default;
};

}  // namespace gumdrop::level
