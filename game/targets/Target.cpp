#include "targets/Target.h"

#include "level/LevelData.h"
#include "targets/TargetCounter.h"
#include "targets/TargetFactory.h"

namespace gumdrop::targets {

std::string Target::ToString() const {
  return std::string(TargetFactory::kPrefix) + ClassName();
}

void Target::CheckItems(const std::vector<items::Item*>& items) {
  // The goal object belongs to the level in play; its counters are that level's.
  level::LevelData* level = level::LevelData::THIS;
  if (!level) return;
  for (const std::shared_ptr<TargetCounter>& c : level->TargetCounters)
    if (c) c->CheckTarget(items);
}

}  // namespace gumdrop::targets
