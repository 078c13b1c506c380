// The picture of one end of a teleport: the entry (where items leave the field) or the exit
// (where they come back). The template holds both looks as children; SetTeleport shows one.
// Each item that passes an end runs its effect: the shown look pulses and the teleport sounds.
#pragma once

#include <string>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/SceneObject.h"

namespace gumdrop::items {
class Item;
}

namespace gumdrop::blocks {

class TeleportDirector : public engine::Component {
  GUMDROP_COMPONENT(TeleportDirector)
 public:
  engine::Ref<engine::SceneObject> enterLook;
  engine::Ref<engine::SceneObject> exitLook;
  bool isEnter = false;
  static constexpr float kPulse = 1.2f;
  static constexpr float kPulseSeconds = 0.1f;

  /// How many times the effect has run for an item passing this end.
  int played = 0;

  void SetTeleport(bool enter);
  /// The effect of this end for an item passing it.
  void TeleportationEffect(items::Item* item);

  /// Fields: "enter" and "exit", paths of the two looks inside the template.
  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;
};

}  // namespace gumdrop::blocks
