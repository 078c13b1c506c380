#include "items/Item.h"

namespace gumdrop::items {

void Item::ChangeType(std::function<void(Item*)> callback, bool dontDestroy, bool) {
  if (nextType == level::ItemsTypes::NONE) return;
  currentType = nextType;
  nextType = level::ItemsTypes::NONE;
  dontDestroyForThisCombine = dontDestroy;
  if (callback) callback(this);
}

void Item::DirectionAnimation(std::function<void()> onDone) {
  if (onDone) onDone();
}

}  // namespace gumdrop::items
