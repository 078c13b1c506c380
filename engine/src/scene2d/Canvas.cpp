/*
 * Turns a screen size into a UI scale and root layout, and finds the canvas that governs an
 * object. The size and the root layout both rest on the same scale factor, so they agree: one
 * gives the screen in canvas units, the other keeps pixels and carries the scale along. Enabling a
 * canvas starts the services that feed it pointer input.
 */
#include "gumdrop/engine/Canvas.h"

#include <cmath>

#include "LoadFields.h"
#include "gumdrop/engine/EventSystem.h"
#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/Screen.h"
#include "gumdrop/engine/UIElement.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

float Canvas::ScaleFactor() const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  const Screen& s = Screen::Of(*gameObject()->world());
  float wr = float(s.width()) / referenceResolution.x;
  float hr = float(s.height()) / referenceResolution.y;
  // Blending in log space makes halfway between "fit width" and "fit height" a fair compromise.
  float m = Clamp01(matchWidthOrHeight);
  // On a 1600x600 screen with an 800x600 reference the ratios are 2 and 1: m = 0 gives 2, m = 1
  // gives 1, and m = 0.5 gives about 1.41 rather than 1.5.
  return std::exp2(Lerp(std::log2(wr), std::log2(hr), m));
}

Vec2 Canvas::size() const {
  const Screen& s = Screen::Of(*gameObject()->world());
  float k = ScaleFactor();
  return {float(s.width()) / k, float(s.height()) / k};
}

UILayout Canvas::RootLayout() const {
  const Screen& s = Screen::Of(*gameObject()->world());
  float k = ScaleFactor();
  return {{0, 0, float(s.width()), float(s.height())}, {k, k}};
}

// Starts at the object itself and climbs; a disabled canvas is passed over, so one further up can
// still be found. Null gives null.
Canvas* Canvas::Of(const SceneObject* obj) {
  for (const Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

void Canvas::OnEnable() {
  // A canvas needs pointer input and clicks; make sure both services run from now on.
  World& w = *gameObject()->world();
  w.Service<Input>();
  w.Service<EventSystem>();
}

// Each value is read into a copy and stored only if it is in range, so a bad field keeps its
// former value while the rest still load.
Status Canvas::Load(const nlohmann::json& json, TemplateLoadContext&) {
  scene2d_detail::LoadFields f(json);
  const JsonReader& r = f.r();
  Vec2 ref = referenceResolution;
  if (r.Get("referenceResolution", ref)) {
    if (!(ref.x > 0 && ref.y > 0))
      f.Error("referenceResolution", "must be above 0 both ways");
    else
      referenceResolution = ref;
  }
  r.GetEnum("scaleMode", scaleMode, [](int32_t v) { return v == 0 || v == 1; });
  float m = matchWidthOrHeight;
  if (r.Get("matchWidthOrHeight", m)) {
    if (m < 0 || m > 1)
      f.Error("matchWidthOrHeight", "must be from 0 to 1");
    else
      matchWidthOrHeight = m;
  }
  float k = scaleFactor;
  if (r.Get("scaleFactor", k)) {
    if (!(k > 0))
      f.Error("scaleFactor", "must be above 0");
    else
      scaleFactor = k;
  }
  r.Get("sortingOrder", sortingOrder);
  r.Get("inputEnabled", inputEnabled);
  f.Enabled(*this);
  return f.Finish();
}

}  // namespace gumdrop::engine
