// A short-lived pooled object (a splash, a score number, a replacement flash) that gives itself
// back to the pool when its time is up, so no effect is ever freed during a level.
#pragma once

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Task.h"

namespace gumdrop::pool {

class PooledEffect : public engine::Component {
  GUMDROP_COMPONENT(PooledEffect)
 public:
  float lifetime = 1;  // seconds of game time after it was taken out

  /// Fields: "lifetime" (seconds, above 0).
  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

 protected:
  void OnEnable() override;

 private:
  engine::Task GoBack();
};

}  // namespace gumdrop::pool
