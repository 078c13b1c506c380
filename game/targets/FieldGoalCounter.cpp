#include "targets/FieldGoalCounter.h"

namespace gumdrop::targets {

namespace {
FieldGoalCounter* gCurrent = nullptr;
}

FieldGoalCounter* FieldGoalCounter::Current() {
  return gCurrent;
}
void FieldGoalCounter::SetCurrent(FieldGoalCounter* counter) {
  gCurrent = counter;
}

}  // namespace gumdrop::targets
