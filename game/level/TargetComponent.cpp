#include "level/TargetComponent.h"

#include <map>
#include <vector>
#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::targets {

namespace {

struct Listeners {
  int nextId = 1;
  std::map<int, TargetComponent::DestroyHandler> handlers;
};

// Each World's goal objects hear their own destructions.
const engine::WorldLocal<Listeners> g_listeners;

Listeners& L() {
  return g_listeners.get();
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
  for (const auto& [id, h] : L().handlers) handlers.push_back(h);
  for (const auto& h : handlers)
    if (h) h(gameObject());
}

}  // namespace gumdrop::targets
