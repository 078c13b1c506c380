#include "gui/Notice.h"

#include "gumdrop/engine/SceneObject.h"

namespace gumdrop::gui {

void Notice::OnEnable() {
  StartTask(HideLater());
}

engine::Task Notice::HideLater() {
  co_await engine::Seconds(seconds);
  gameObject()->SetActive(false);
}

}  // namespace gumdrop::gui
