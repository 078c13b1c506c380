#include "targets/Ingredients.h"

#include "level/LevelData.h"

namespace gumdrop::targets {

void Ingredients::InitTarget(level::LevelData& levelData) {
  CollectItems::InitTarget(levelData);
  destAmount = amount;
  // One entry per field: the controller makes one field per authored field.
  fulledCountPerLevel.assign(levelData.fields.size(), 0);
}

}  // namespace gumdrop::targets
