/*
 * Answers whether a pixel, or the current mouse position, lies over the interface of the current
 * World; without an Input service the answer is no.
 */
#include "gumdrop/engine/UI.h"

#include "gumdrop/engine/EventSystem.h"
#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

bool UI::IsPointerOverUI(Vec2 pixel) {
  return EventSystem::IsPointerOverUI(World::Current(), pixel);
}

bool UI::IsPointerOverUI() {
  const World& w = World::Current();
  const Input* in = w.FindService<Input>();
  return in && EventSystem::IsPointerOverUI(w, in->mousePosition());
}

}  // namespace gumdrop::engine
