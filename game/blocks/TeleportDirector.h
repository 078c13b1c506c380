// The picture of one end of a teleport: the entry (where items leave the field) or the exit
// (where they come back). The template holds both looks as children; SetTeleport shows one.
#pragma once

#include <string>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/SceneObject.h"

namespace gumdrop::blocks {

class TeleportDirector : public engine::Component {
  GUMDROP_COMPONENT(TeleportDirector)
 public:
  engine::Ref<engine::SceneObject> enterLook;
  engine::Ref<engine::SceneObject> exitLook;
  bool isEnter = false;

  void SetTeleport(bool enter);

  /// Fields: "enter" and "exit", paths of the two looks inside the template.
  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;
};

}  // namespace gumdrop::blocks
