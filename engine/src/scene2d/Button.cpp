/*
 * Turns a click reported by the event system into listener calls and then an optional message to
 * an object. Update asks for the click once per call, and Click does the delivery. The receiver is
 * the target reference if one was set, else the object at targetPath, else the button's own
 * object.
 */
#include "gumdrop/engine/Button.h"

#include "LoadFields.h"
#include "gumdrop/engine/CanvasGroup.h"
#include "gumdrop/engine/EventSystem.h"
#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

// True only while the mouse button is still held and the press belongs to this button; without
// either service it is false.
bool Button::isPressed() const {
  const World& w = *gameObject()->world();
  const EventSystem* es = w.FindService<EventSystem>();
  const Input* in = w.FindService<Input>();
  return es && in && es->pressedButton() == this && in->GetMouseButton(0);
}

void Button::Update() {
  EventSystem* es = gameObject()->world()->FindService<EventSystem>();
  // TakeClick is asked first, so the event system gets the call even when the button can't be used
  // at the moment.
  if (es && es->TakeClick(this) && IsInteractable()) Click();
}

// Does not check IsInteractable; that is up to the caller.
void Button::Click() {
  // Listeners may add or remove listeners; run the ones present when the click happened.
  std::vector<std::function<void()>> listeners = onClick;
  // Unlike `this`, the reference can be tested after a listener has destroyed the button. No
  // member may be touched before that test.
  Ref<Button> self(this);
  for (auto& fn : listeners) {
    if (fn) fn();
    if (!self) return;  // a listener destroyed the button
  }
  if (message.empty()) return;
  SceneObject* to = nullptr;
  // Generation 0 means that no target was set. A target that was set but has been destroyed ends
  // with a warning and does not fall back to the path or to the button itself.
  if (target.Id().generation != 0) {
    to = target.get();
    if (!to) {
      Log::Warning(
          "UI", "button \"" + gameObject()->name + "\": the target of \"" + message + "\" is gone");
      return;
    }
  } else if (!targetPath.empty()) {
    // Looked up at each click, so the object may be created or replaced after the button was
    // loaded.
    to = gameObject()->world()->Find(targetPath);
    if (!to) {
      Log::Warning("UI", "button \"" + gameObject()->name + "\": no active object at \"" +
                             targetPath + "\" for \"" + message + "\"");
      return;
    }
  } else {
    to = gameObject();
  }
  to->SendMessage(message, messageArg);
}

Status Button::Load(const nlohmann::json& json, TemplateLoadContext& ctx) {
  scene2d_detail::LoadFields f(json);
  const JsonReader& r = f.r();
  r.Get("interactable", interactable);
  r.Get("message", message);
  r.Get("messageArg", messageArg);
  r.Get("targetPath", targetPath);
  // A null target counts as absent. Only a text is passed on to the load context, which gets the
  // `target` member to fill in.
  if (r.Has("target") && !json["target"].is_null()) {
    if (json["target"].is_string())
      ctx.RefObject(json["target"], target);
    else
      f.Error("target",
              "expected a path inside the template, found " + JsonReader::TypeName(json["target"]));
  }
  f.Enabled(*this);
  return f.Finish();
}

}  // namespace gumdrop::engine
