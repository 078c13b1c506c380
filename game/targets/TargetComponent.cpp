/*
 * Tells the subscribed handlers when a component is destroyed, unless quit is set. The handlers
 * sit in one list shared by all components.
 */
#include "targets/TargetComponent.h"

#include <map>
#include <vector>

namespace gumdrop::targets {

namespace {

struct Listeners {
  int nextId = 1;
  std::map<int, TargetComponent::DestroyHandler> handlers;
};

Listeners& L() {
  static Listeners l;
  return l;
}

}  // namespace

int TargetComponent::Subscribe(DestroyHandler handler) {
  int id = L().nextId++;
  L().handlers[id] = std::move(handler);
  return id;
}

void TargetComponent::Unsubscribe(int id) {
  L().handlers.erase(id);
}

void TargetComponent::OnDestroy() {
  if (quit) return;
  // A copy, so a listener may unsubscribe while being told.
  std::vector<DestroyHandler> handlers;
  // The map is ordered by id, so handlers run in the order they subscribed.
  for (const auto& [id, h] : L().handlers) handlers.push_back(h);
  for (const auto& h : handlers)
    if (h) h(gameObject());
}

}  // namespace gumdrop::targets
