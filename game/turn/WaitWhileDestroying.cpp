/*
 * Keeps a turn waiting on the destructions in the current field. The constructor lists the field's
 * items and notes the world's time; each look then prunes that list, restarts overdue destructions
 * and reports whether one is still running.
 */
#include "turn/WaitWhileDestroying.h"

#include <algorithm>

#include "field/FieldBoard.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/World.h"
#include "items/Item.h"
#include "level/LevelState.h"

namespace gumdrop::turn {

double WaitWhileDestroying::Now() const {
  // Without a world the time stays 0, so the age never passes the rescue limit.
  return world_ ? world_->clock.time : 0.0;
}

// Only a reference to own_ is handed over here; own_ itself is constructed before the other
// constructor's body clears and fills it.
WaitWhileDestroying::WaitWhileDestroying() : WaitWhileDestroying(own_) {}

WaitWhileDestroying::WaitWhileDestroying(std::vector<engine::Ref<items::Item>>& buffer)
    : world_(engine::World::CurrentOrNull()), startTime_(Now()), items_(buffer) {
  items_.clear();
  level::LevelState* lm = level::LevelState::THIS;
  field::FieldBoard* f = lm ? lm->field() : nullptr;
  if (!f) return;
  f->ForEachItem([this](items::Item* it) { items_.emplace_back(it); });
}

bool WaitWhileDestroying::NothingToWaitFor() {
  // What the first look of a new wait finds: it is not yet old enough to rescue anything.
  level::LevelState* lm = level::LevelState::THIS;
  field::FieldBoard* f = lm ? lm->field() : nullptr;
  if (!f) return true;
  bool any = false;
  f->ForEachItem([&any](const items::Item* it) {
    any = any || (it->gameObject()->activeInHierarchy() && it->destroying);
  });
  return !any;
}

bool WaitWhileDestroying::keepWaiting() {
  // Items that are gone or inactive leave the list for good, even if they become active again
  // later.
  std::erase_if(items_, [](const engine::Ref<items::Item>& r) {
    const items::Item* it = r.get();
    return !it || !it->gameObject()->activeInHierarchy();
  });
  if (Now() - startTime_ > kRescueSeconds) {
    for (const engine::Ref<items::Item>& r : items_) {
      items::Item* it = r.get();
      if (!it || !it->destroying) continue;
      // The destroy task may be the part that was lost, so it may start again.
      it->destroying = false;
      // Both marks are cleared first so that DestroyItem meets an item that looks untouched.
      it->destroyTaskStarted = false;
      it->DestroyItem(false, true, nullptr, false);
    }
  }
  return std::any_of(items_.begin(), items_.end(), [](const engine::Ref<items::Item>& r) {
    const items::Item* it = r.get();
    return it && it->gameObject()->activeInHierarchy() && it->destroying;
  });
}

}  // namespace gumdrop::turn
