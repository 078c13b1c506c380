/*
 * Answers whether a plain candy starts static and hands a swap over to a bonus partner.
 */
#include "items/ItemSimple.h"

#include "level/LevelState.h"

namespace gumdrop::items {

bool ItemSimple::IsStaticOnStart() const {
  const level::LevelState* lm = level::LevelState::THIS;
  if (lm && lm->gameStatus() == level::GameState::Playing) return false;
  return StaticOnStart;
}

void ItemSimple::Check(Item* item1, Item* item2) {
  // The partner becomes item1; the NONE test keeps two plain candies from calling each other
  // forever.
  if (item2 && item2->currentType != level::ItemsTypes::NONE) item2->Check(item2, item1);
}

}  // namespace gumdrop::items
