/*
 * Adds the sub-goals' counts into one amount and looks up single counts by picture path.
 */
#include "targets/CollectItems.h"

#include "level/LevelData.h"

namespace gumdrop::targets {

void CollectItems::InitTarget(level::LevelData& levelData) {
  (void)levelData;
  // Summed in 64 bits from the current amount, then capped: 2 with counts 3 and 5 gives 10.
  int64_t sum = amount;
  for (const SubTargetContainer& s : subTargetContainers) sum += s.count;
  amount = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

int32_t CollectItems::GetCount(std::string_view spriteName) const {
  for (const SubTargetContainer& s : subTargetContainers)
    if (!s.extraObject.empty() && s.extraObject == spriteName) return s.count;
  return CountTarget();
}

}  // namespace gumdrop::targets
