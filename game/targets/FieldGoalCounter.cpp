/*
 * Keeps one non-owning pointer per World, so whoever installs a counter must clear it before the
 * counter dies.
 */
#include "targets/FieldGoalCounter.h"
#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::targets {

namespace {
const engine::WorldLocal<FieldGoalCounter*> g_current{nullptr};  // per World
}

FieldGoalCounter* FieldGoalCounter::Current() {
  return g_current;
}
void FieldGoalCounter::SetCurrent(FieldGoalCounter* counter) {
  g_current = counter;
}

}  // namespace gumdrop::targets
