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
  for (const std::shared_ptr<level::IGoalCounter>& c : level->TargetCounters)
    if (c) c->CheckTarget(items);
}

void Target::CheckSquares(const std::vector<blocks::Square*>& squares) {
  level::LevelData* level = level::LevelData::THIS;
  if (!level) return;
  // A copy: a jelly goal's new layers may add goals' counts while this runs.
  const std::vector<std::shared_ptr<level::IGoalCounter>> counters = level->TargetCounters;
  for (const std::shared_ptr<level::IGoalCounter>& c : counters)
    if (c) c->CheckTarget(squares, true);
}

}  // namespace gumdrop::targets
