#include "blocks/TeleportDirector.h"

#include <nlohmann/json.hpp>

#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/Tweens.h"
#include "system/SoundBase.h"

namespace gumdrop::blocks {

void TeleportDirector::SetTeleport(bool enter) {
  isEnter = enter;
  if (enterLook) enterLook->SetActive(enter);
  if (exitLook) exitLook->SetActive(!enter);
}

void TeleportDirector::TeleportationEffect(items::Item*) {
  ++played;
  system::SoundBase::PlayOneShot("teleport");
  engine::SceneObject* look = (isEnter ? enterLook : exitLook).get();
  if (!look) return;
  // A pulse that ends where it began; one still running is finished first, so items passing
  // close behind each other never leave the picture grown.
  engine::Tweens::Kill(look, true);
  engine::Tweens::Scale(look, look->transform().localScale.get() * kPulse, kPulseSeconds)
      .SetLoops(2, engine::LoopType::Yoyo);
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
