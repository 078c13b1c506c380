#include "blocks/TeleportDirector.h"

#include <nlohmann/json.hpp>

#include "gumdrop/engine/Template.h"

namespace gumdrop::blocks {

void TeleportDirector::SetTeleport(bool enter) {
  isEnter = enter;
  if (enterLook) enterLook->SetActive(enter);
  if (exitLook) exitLook->SetActive(!enter);
}

bool TeleportDirector::Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx,
                            std::string& error) {
  for (const char* key : {"enter", "exit"}) {
    if (!json.contains(key)) continue;
    if (!json[key].is_string()) {
      error = std::string(key) + ": expected a path inside the template";
      return false;
    }
    ctx.RefObject(json[key], key[1] == 'n' ? enterLook : exitLook);
  }
  return true;
}

}  // namespace gumdrop::blocks
