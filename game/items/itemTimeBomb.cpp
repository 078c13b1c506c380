#include "items/itemTimeBomb.h"

#include <algorithm>

#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::items {

namespace {
engine::WorldLocal<std::vector<itemTimeBomb*>> enabledBombs;

void Forget(itemTimeBomb* bomb) {
  std::vector<itemTimeBomb*>& list = enabledBombs.get();
  list.erase(std::remove(list.begin(), list.end(), bomb), list.end());
}
}  // namespace

void itemTimeBomb::OnEnable() {
  ItemKind::OnEnable();
  std::vector<itemTimeBomb*>& list = enabledBombs.get();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void itemTimeBomb::OnDisable() {
  Forget(this);
  ItemKind::OnDisable();
}

void itemTimeBomb::OnDestroy() {
  Forget(this);
  ItemKind::OnDestroy();
}

std::vector<itemTimeBomb*> itemTimeBomb::Active() {
  return enabledBombs.get();
}

}  // namespace gumdrop::items
