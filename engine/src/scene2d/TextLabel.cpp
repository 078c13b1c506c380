/*
 * Loads a text label's fields from JSON. Numbers with a limit are read into a local copy first, so
 * a rejected value is reported through LoadFields and the field keeps what it had.
 */
#include "gumdrop/engine/TextLabel.h"

#include "LoadFields.h"

namespace gumdrop::engine {

Status TextLabel::Load(const nlohmann::json& json, TemplateLoadContext&) {
  scene2d_detail::LoadFields f(json);
  const JsonReader& r = f.r();
  r.Get("text", text);
  r.Get("font", font);
  int size = fontSize;
  if (r.Get("fontSize", size)) {
    if (size <= 0)
      f.Error("fontSize", "must be above 0");
    else
      fontSize = size;
  }
  r.Get("outlineColor", outlineColor);
  float ow = outlineWidth;
  if (r.Get("outlineWidth", ow)) {
    if (ow < 0)
      f.Error("outlineWidth", "must not be negative");
    else
      outlineWidth = ow;
  }
  r.GetEnum("alignment", alignment, [](int32_t v) { return v >= 0 && v <= 8; });
  float ls = lineSpacing;
  if (r.Get("lineSpacing", ls)) {
    // Written as a negated comparison so that NaN is rejected too.
    if (!(ls > 0))
      f.Error("lineSpacing", "must be above 0");
    else
      lineSpacing = ls;
  }
  scene2d_detail::ReadRenderableFields(f, *this);
  return f.Finish();
}

}  // namespace gumdrop::engine
