// A word or notice of the level screen (the praise after a big cascade, "No more matches"): each
// time it is shown it stays up for `seconds` of game time, then hides itself.
#pragma once

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Task.h"

namespace gumdrop::gui {

class Notice : public engine::Component {
  GUMDROP_COMPONENT(Notice)
 public:
  float seconds = 1.5f;

  /// Fields: "seconds" (above 0).
  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

 protected:
  void OnEnable() override;

 private:
  engine::Task HideLater();
};

}  // namespace gumdrop::gui
