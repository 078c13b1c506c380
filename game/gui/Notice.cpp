/*
 * Hides its own scene object `seconds` after each enabling, through a task that OnEnable starts.
 */
#include "gui/Notice.h"

#include "gumdrop/engine/SceneObject.h"
#include "level/TemplateFields.h"

namespace gumdrop::gui {

void Notice::OnEnable() {
  StartTask(HideLater());
}

engine::Task Notice::HideLater() {
  co_await engine::Seconds(seconds);
  gameObject()->SetActive(false);
}

engine::Status Notice::Load(const nlohmann::json& json, engine::TemplateLoadContext&) {
  level::TemplateFields f(json, {"seconds"});
  float s = seconds;
  if (f.r().Get("seconds", s)) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // `seconds` then keeps its former value.
    if (!(s > 0))
      f.Error("seconds", "a notice must stay up for some time (above 0)");
    else
      seconds = s;
  }
  return f.Finish();
}

}  // namespace gumdrop::gui
