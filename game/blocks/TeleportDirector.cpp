#include "blocks/TeleportDirector.h"

#include <nlohmann/json.hpp>

#include "gumdrop/engine/Template.h"

namespace gumdrop::blocks {

void TeleportDirector::SetTeleport(bool enter) {
  isEnter = enter;
  if (enterLook) enterLook->SetActive(enter);
  if (exitLook) exitLook->SetActive(!enter);
}

engine::Status TeleportDirector::Load(const nlohmann::json& json,
                                      engine::TemplateLoadContext& ctx) {
  for (const char* key : {"enter", "exit"}) {
    if (!json.contains(key)) continue;
    if (!json[key].is_string()) {
      return engine::Status::Fail(std::string(key) + ": expected a path inside the template");
    }
    ctx.RefObject(json[key], key[1] == 'n' ? enterLook : exitLook);
  }
  return engine::Status::Ok();
}

}  // namespace gumdrop::blocks
