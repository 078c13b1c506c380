/*
 * Keeps a turn waiting while listed items fall. The constructor fills the list from the current
 * field, and each look walks it until it meets an active item still falling.
 */
#include "turn/WaitWhileFall.h"

#include "field/FieldBoard.h"
#include "gumdrop/engine/SceneObject.h"
#include "items/Item.h"
#include "level/LevelState.h"

namespace gumdrop::turn {

WaitWhileFall::WaitWhileFall(bool) : WaitWhileFall(own_) {}

WaitWhileFall::WaitWhileFall(std::vector<engine::Ref<items::Item>>& buffer) : items_(buffer) {
  // A shared buffer may still hold the previous wait's items, so it is emptied even when there is
  // no field.
  items_.clear();
  level::LevelState* lm = level::LevelState::THIS;
  field::FieldBoard* f = lm ? lm->field() : nullptr;
  if (!f) return;
  f->ForEachItem([this](items::Item* it) { items_.emplace_back(it); });
}

bool WaitWhileFall::NothingToWaitFor() {
  level::LevelState* lm = level::LevelState::THIS;
  field::FieldBoard* f = lm ? lm->field() : nullptr;
  if (!f) return true;
  bool any = false;
  f->ForEachItem([&any](const items::Item* it) {
    any = any || (it->gameObject()->activeInHierarchy() && it->falling);
  });
  return !any;
}

bool WaitWhileFall::keepWaiting() {
  for (const engine::Ref<items::Item>& r : items_) {
    // An item may be destroyed during the wait; its reference then gives null and is skipped.
    const items::Item* it = r.get();
    if (it && it->gameObject()->activeInHierarchy() && it->falling) return true;
  }
  return false;
}

}  // namespace gumdrop::turn
