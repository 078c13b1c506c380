/*
 * While enabled, turns each level chosen on the map into a call that opens its play menu, provided
 * an InitScript instance exists.
 */
#include "map/LevelPicker.h"

#include "core/InitScript.h"
#include "level/MapEvents.h"

namespace gumdrop::map {

void LevelPicker::OnEnable() {
  selected_ = level::MapEvents::LevelSelected.Subscribe([](int number) {
    if (core::InitScript::Instance) core::InitScript::Instance->OpenMenuPlay(number);
  });
}

void LevelPicker::OnDisable() {
  level::MapEvents::LevelSelected.Unsubscribe(selected_);
  selected_ = 0;
}

}  // namespace gumdrop::map
