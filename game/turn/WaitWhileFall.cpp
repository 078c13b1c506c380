#include "turn/WaitWhileFall.h"

#include "field/FieldBoard.h"
#include "gumdrop/engine/SceneObject.h"
#include "items/Item.h"
#include "level/LevelState.h"

namespace gumdrop::turn {

WaitWhileFall::WaitWhileFall(bool) {
  level::LevelState* lm = level::LevelState::THIS;
  field::FieldBoard* f = lm ? lm->field() : nullptr;
  if (!f) return;
  for (items::Item* it : f->GetItems()) items_.emplace_back(it);
}

bool WaitWhileFall::keepWaiting() {
  for (const engine::Ref<items::Item>& r : items_) {
    const items::Item* it = r.get();
    if (it && it->gameObject()->activeInHierarchy() && it->falling) return true;
  }
  return false;
}

}  // namespace gumdrop::turn
