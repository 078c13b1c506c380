/*
 * Finds the UI element under the pointer and turns a press and release on one button into a click.
 * Each frame reads the pointer state from Input, raycasts through the canvases in drawing order,
 * and climbs from the element hit to its button. The click then waits until it is taken or the
 * next frame begins.
 */
#include "gumdrop/engine/EventSystem.h"

#include <algorithm>
#include <vector>

#include "gumdrop/engine/Button.h"
#include "gumdrop/engine/Canvas.h"
#include "gumdrop/engine/CanvasGroup.h"
#include "gumdrop/engine/Renderable.h"
#include "gumdrop/engine/UIElement.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

namespace {

// A button counts even with no enabled renderable, so an invisible one can still be hit.
bool ShowsSomething(const SceneObject* o) {
  for (Renderable* r : o->GetComponents<Renderable>())
    if (r->enabled()) return true;
  return o->GetComponent<Button>() != nullptr;
}

// Depth-first in drawing order; `best` ends as the last target drawn that holds the point.
void Walk(const SceneObject* o, const UILayout& parent, bool blocked, Vec2 p, UIElement*& best) {
  for (const Transform* ct : o->transform().children()) {
    const SceneObject* c = ct->gameObject();
    if (!c->activeSelf()) continue;
    UILayout layout = parent;
    UIElement* el = c->GetComponent<UIElement>();
    if (Canvas* nested = c->GetComponent<Canvas>()) {
      // A canvas inside a canvas lays out from the whole screen again; switched off (or with its
      // input off) it hides what is under it from the pointer.
      if (!nested->enabled() || !nested->inputEnabled) continue;
      layout = nested->RootLayout();
      el = nullptr;
    } else if (el) {
      layout = el->LayoutIn(parent);
    }
    // Once a group stops blocking raycasts, its whole subtree is out of reach; a group deeper down
    // cannot turn it back on.
    bool blockedHere = blocked;
    for (CanvasGroup* g : c->GetComponents<CanvasGroup>())
      if (g->enabled() && !g->blocksRaycasts) blockedHere = true;
    if (el && !blockedHere && el->enabled() && el->raycastTarget && layout.rect.Contains(p) &&
        ShowsSomething(c))
      best = el;
    Walk(c, layout, blockedHere, p, best);
  }
}

}  // namespace

UIElement* EventSystem::RaycastUI(const World& w, Vec2 p) {
  std::vector<Canvas*> roots;
  for (Canvas* c : w.FindObjectsOfType<Canvas>()) {
    const Transform* parent = c->transform().parent();
    if (parent && parent->gameObject()->GetComponentInParent<Canvas>())
      continue;  // drawn as part of its parent
    if (c->inputEnabled) roots.push_back(c);
  }
  // Lowest first, because a later hit replaces an earlier one in best; the instance id settles
  // equal orders.
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->GetInstanceID() < b->GetInstanceID();
  });
  UIElement* best = nullptr;
  for (Canvas* c : roots) {
    const SceneObject* o = c->gameObject();
    // Walk starts below the canvas with blocked false, so groups on the canvas and its ancestors
    // must be checked here.
    if (!CanvasGroup::BlocksRaycastsAt(o)) continue;
    Walk(o, c->RootLayout(), false, p, best);
  }
  return best;
}

Button* EventSystem::ButtonOf(const UIElement* target) {
  if (!target) return nullptr;
  for (const Transform* t = &target->transform(); t; t = t->parent()) {
    const SceneObject* o = t->gameObject();
    if (Button* b = o->GetComponent<Button>()) return b;
    // The search ends at the nearest canvas, after that object's own button has been tried, so a
    // button outside the canvas is not found.
    if (o->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

void EventSystem::BeginFrame(World& w) {
  clicked_.Reset();
  const Input* in = w.FindService<Input>();
  if (!in) return;
  Vec2 p = in->mousePosition();
  // Down is handled before up, so a press and release within the same frame still make a click.
  if (in->GetMouseButtonDown(0)) {
    Button* b = ButtonOf(RaycastUI(w, p));
    pressed_ = b && b->IsInteractable() ? b : nullptr;
  }
  if (in->GetMouseButtonUp(0)) {
    Button* b = pressed_.get();
    pressed_.Reset();
    // The release must land on the button that was pressed, and it must still be interactable;
    // dragging off it cancels the click.
    if (b && b->IsInteractable() && ButtonOf(RaycastUI(w, p)) == b) clicked_ = b;
  }
}

Button* EventSystem::pressedButton() const {
  return pressed_.get();
}

bool EventSystem::TakeClick(const Button* b) {
  // Without the null test, a null button would match an empty clicked_. Taking the click clears
  // it, so a second call gets false.
  if (!b || clicked_.get() != b) return false;
  clicked_.Reset();
  return true;
}

}  // namespace gumdrop::engine
