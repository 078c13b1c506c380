/*
 * Holds back a turn until a fixed set of flying goal pictures is gone: the constructor collects
 * them once, and each later look only asks whether one still exists.
 */
#include "turn/WaitWhileCollect.h"

#include <algorithm>

#include "blocks/AnimateItems.h"
#include "level/LevelState.h"

namespace gumdrop::turn {

WaitWhileCollect::WaitWhileCollect() {
  level::LevelState* lm = level::LevelState::THIS;
  if (!lm) return;
  for (const engine::Ref<blocks::AnimateItems>& r : lm->animateItems)
    if (const blocks::AnimateItems* a = r.get(); a && a->targetFlyOff) flights_.push_back(r);
}

bool WaitWhileCollect::keepWaiting() {
  // An empty list, as when there is no level, ends the wait at the first look.
  return std::any_of(flights_.begin(), flights_.end(),
                     [](const engine::Ref<blocks::AnimateItems>& r) { return r.get() != nullptr; });
}

}  // namespace gumdrop::turn
