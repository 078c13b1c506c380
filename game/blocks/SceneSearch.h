// Searches of an object's tree that make no list: the first live component of a kind that
// passes a test, in the order GetComponentsInChildren lists them (the object's own first, then
// each child's tree in turn, inactive ones included). For the checks made every frame.
#pragma once

#include "gumdrop/engine/SceneObject.h"

namespace gumdrop::blocks {

template <class T, class Test>
T* FindInChildren(const engine::SceneObject* o, Test&& test) {
  if (!o) return nullptr;
  for (const auto& c : o->components())
    if (c->IsAlive())
      if (auto* t = dynamic_cast<T*>(c.get()); t && test(*t)) return t;
  for (engine::Transform* ch : o->transform().children())
    if (T* t = FindInChildren<T>(ch->gameObject(), test)) return t;
  return nullptr;
}

/// GetComponentInChildren<T>() without the list.
template <class T>
T* FirstInChildren(const engine::SceneObject* o) {
  return FindInChildren<T>(o, [](const T&) { return true; });
}

}  // namespace gumdrop::blocks
