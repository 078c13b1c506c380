/*
 * Copies the target's sorting layer and shifted order to every sprite renderer on its own object,
 * again at each update.
 */
#include "items/SortingOrderLink.h"

#include "gumdrop/engine/SceneObject.h"

namespace gumdrop::items {

void SortingOrderLink::Apply() {
  const engine::SpriteRenderer* t = target.get();
  if (!t) return;
  for (engine::SpriteRenderer* r : gameObject()->GetComponents<engine::SpriteRenderer>()) {
    r->sortingLayerName = t->sortingLayerName;
    r->sortingOrder = t->sortingOrder + offset;
  }
}

}  // namespace gumdrop::items
