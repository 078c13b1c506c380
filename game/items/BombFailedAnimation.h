// The time bomb's failure explosion: the bomb's picture swells, shakes for a second and bursts
// into a splash of the bomb's colour, the bomb leaves its square, and a shock wave spreads.
//
// Template fields: "obj" (path of the object that shakes and disappears; the item's picture when
// not given), "wave" (path of the shock wave, optional).
#pragma once

#include <functional>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Task.h"

namespace gumdrop::items {

class BombFailedAnimation : public engine::Component {
  GUMDROP_COMPONENT(BombFailedAnimation)
 public:
  engine::Ref<engine::SceneObject> obj;
  engine::Ref<engine::SceneObject> wave;

  void BombFailed(engine::Vec3 endPos, float speed, bool hide, std::function<void()> myCallback);
  engine::Task BombFailedCor(engine::Vec3 endPos, float speed, bool hide,
                             std::function<void()> myCallback);

  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;
};

}  // namespace gumdrop::items
