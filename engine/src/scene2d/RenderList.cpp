/*
 * Builds the flat list of things to draw for one World. Renderables with no Canvas above them are
 * collected first and sorted by layer rank, order and depth. Each root canvas is then walked in
 * turn and its items are appended in hierarchy order, carrying a screen rectangle instead of a
 * world position. The walk passes layout and fade down from parent to child, so the position of an
 * object in the tree decides both.
 */
#include "gumdrop/engine/RenderList.h"

#include <algorithm>

#include "gumdrop/engine/Canvas.h"
#include "gumdrop/engine/CanvasGroup.h"
#include "gumdrop/engine/Renderable.h"
#include "gumdrop/engine/UIElement.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

namespace {

// Hierarchy walk of one canvas: each object's renderables, then its children in order.
void WalkCanvas(const SceneObject* o, const UILayout& layout, float alpha, int canvasOrder,
                uint32_t& seq, std::vector<RenderItem>& out) {
  // The local copy of alpha is multiplied, so a fade reaches this object and its descendants but
  // not its siblings. Two nested groups of 0.5 give 0.25.
  for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
    if (g->enabled()) alpha *= g->alpha;
  for (Renderable* r : o->GetComponents<Renderable>()) {
    if (!r->enabled()) continue;
    RenderItem it;
    it.renderable = r;
    it.screenSpace = true;
    it.layer = o->layer;
    it.screenRect = layout.rect;
    it.pixelScale = layout.scale;
    it.alpha = alpha;
    it.sortingLayerRank = r->sortingLayerRank();
    it.sortingOrder = r->sortingOrder;
    it.canvasOrder = canvasOrder;
    // seq is shared by reference through the whole recursion, so it numbers items in walk order,
    // parents before children.
    it.sequence = seq++;
    out.push_back(it);
  }
  for (const Transform* ct : o->transform().children()) {
    const SceneObject* c = ct->gameObject();
    // Skipping an inactive child drops its whole subtree, because the recursion is what reaches
    // it.
    if (!c->activeSelf()) continue;
    // A child with neither a canvas nor a UIElement passes its parent's layout on unchanged.
    UILayout child = layout;
    if (Canvas* nested = c->GetComponent<Canvas>()) {
      if (!nested->enabled()) continue;  // a switched-off canvas hides what is under it
      child = nested->RootLayout();
    } else if (UIElement* el = c->GetComponent<UIElement>()) {
      child = el->LayoutIn(layout);
    }
    // A nested canvas brings its own layout but keeps the canvasOrder of its root.
    WalkCanvas(c, child, alpha, canvasOrder, seq, out);
  }
}

}  // namespace

void CollectRenderables(const World& w, std::vector<RenderItem>& out) {
  out.clear();
  for (Renderable* r : w.FindObjectsOfType<Renderable>()) {
    const SceneObject* o = r->gameObject();
    // Under a canvas (even one switched off) it belongs to the interface, collected below.
    if (o->GetComponentInParent<Canvas>()) continue;
    const Transform& t = o->transform();
    RenderItem it;
    it.renderable = r;
    it.position = t.position();
    it.rotation = t.rotation().ZDegrees();
    Vec3 s = t.lossyScale();
    it.scale = {s.x, s.y};
    it.layer = o->layer;
    it.alpha = CanvasGroup::AlphaAt(o);
    it.sortingLayerRank = r->sortingLayerRank();
    it.sortingOrder = r->sortingOrder;
    out.push_back(it);
  }
  std::sort(out.begin(), out.end(), [](const RenderItem& a, const RenderItem& b) {
    if (a.sortingLayerRank != b.sortingLayerRank) return a.sortingLayerRank < b.sortingLayerRank;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    // At equal layer and order, larger z comes first in the list; the instance ID then settles
    // ties so the order does not vary between frames.
    if (a.position.z != b.position.z) return a.position.z > b.position.z;
    return a.renderable->GetInstanceID() < b.renderable->GetInstanceID();
  });

  std::vector<Canvas*> roots;
  for (Canvas* c : w.FindObjectsOfType<Canvas>()) {
    const Transform* parent = c->transform().parent();
    // The search starts at the parent so that a canvas does not find itself. Nested canvases are
    // left to the walk of their root.
    if (parent && parent->gameObject()->GetComponentInParent<Canvas>()) continue;
    roots.push_back(c);
  }
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->GetInstanceID() < b->GetInstanceID();
  });
  for (Canvas* c : roots) {
    uint32_t seq = 0;
    const SceneObject* o = c->gameObject();
    // Groups above the canvas fade it too.
    float alpha = o->transform().parent()
                      ? CanvasGroup::AlphaAt(o->transform().parent()->gameObject())
                      : 1.0f;
    // alpha was taken from the parent because WalkCanvas applies the groups on the canvas object
    // itself; starting from that object would count them twice.
    WalkCanvas(o, c->RootLayout(), alpha, c->sortingOrder, seq, out);
  }
}

}  // namespace gumdrop::engine
