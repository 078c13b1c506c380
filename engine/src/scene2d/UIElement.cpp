/*
 * Turns an element's anchors, pivot, offsets and scale into a pixel rectangle. LayoutIn computes
 * it against a given parent layout, while GetLayout finds that parent by climbing the hierarchy,
 * so the rectangle is worked out again on each call.
 */
#include "gumdrop/engine/UIElement.h"

#include "LoadFields.h"
#include "gumdrop/engine/Canvas.h"
#include "gumdrop/engine/Screen.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

// In a 200 by 100 parent at scale 1, with anchors and pivot at 0.5, sizeDelta (50, 20) and
// anchoredPosition (10, 0), the pivot lands at (110, 50) and the rect is (85, 40, 50, 20).
UILayout UIElement::LayoutIn(const UILayout& p) const {
  Vec3 k = transform().localScale;
  Vec2 amin{p.rect.x + anchorMin.x * p.rect.width, p.rect.y + anchorMin.y * p.rect.height};
  Vec2 amax{p.rect.x + anchorMax.x * p.rect.width, p.rect.y + anchorMax.y * p.rect.height};
  Vec2 size{amax.x - amin.x + sizeDelta.x * p.scale.x, amax.y - amin.y + sizeDelta.y * p.scale.y};
  Vec2 at{amin.x + (amax.x - amin.x) * pivot.x + anchoredPosition.x * p.scale.x,
          amin.y + (amax.y - amin.y) * pivot.y + anchoredPosition.y * p.scale.y};
  // Scaling comes after the pivot point is fixed, so the element grows around its pivot.
  size = {size.x * k.x, size.y * k.y};
  UILayout out;
  out.rect = {at.x - size.x * pivot.x, at.y - size.y * pivot.y, size.x, size.y};
  // A negative scale mirrors the element; keep the rect's width and height positive.
  if (out.rect.width < 0) {
    out.rect.x += out.rect.width;
    out.rect.width = -out.rect.width;
  }
  if (out.rect.height < 0) {
    out.rect.y += out.rect.height;
    out.rect.height = -out.rect.height;
  }
  // The scale keeps its sign, so children of a mirrored element are offset in the mirrored
  // direction.
  out.scale = {p.scale.x * k.x, p.scale.y * k.y};
  return out;
}

UILayout UIElement::GetLayout() const {
  // The parent layout: the nearest element above, else the canvas, else the plain screen.
  for (const Transform* t = transform().parent(); t; t = t->parent()) {
    SceneObject* o = t->gameObject();
    // A canvas is tested before a UIElement on the same object, because its root layout replaces
    // the element's.
    if (Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) return LayoutIn(c->RootLayout());
    if (UIElement* e = o->GetComponent<UIElement>()) return LayoutIn(e->GetLayout());
  }
  const Screen& s = Screen::Of(*gameObject()->world());
  return LayoutIn({{0, 0, float(s.width()), float(s.height())}, {1, 1}});
}

Rect UIElement::GetScreenRect() const {
  return GetLayout().rect;
}

Canvas* UIElement::canvas() const {
  return Canvas::Of(gameObject());
}

Status UIElement::Load(const nlohmann::json& json, TemplateLoadContext&) {
  scene2d_detail::LoadFields f(json);
  const JsonReader& r = f.r();
  r.Get("anchorMin", anchorMin);
  r.Get("anchorMax", anchorMax);
  r.Get("pivot", pivot);
  r.Get("anchoredPosition", anchoredPosition);
  r.Get("sizeDelta", sizeDelta);
  r.Get("raycastTarget", raycastTarget);
  f.Enabled(*this);
  return f.Finish();
}

}  // namespace gumdrop::engine
