// A clickable piece of interface. A click is a primary pointer press and release both over this
// button (it is the topmost pointer target there, or the target belongs to it) while it is
// interactable, active, and allowed by every CanvasGroup above it.
//
// The EventSystem decides presses and clicks at the start of the frame; the click is carried out
// in this button's own Update of that frame: first the `onClick` listeners in order, then the
// authored message. Listeners are code (std::function) and are added at run time; a template
// cannot hold them, and they must not capture a component's `this` (a clone would call the
// template). Templates wire a button through `message`: the method name sent with SendMessage to
// `target` (an object inside the same template, by path), or else to `targetPath` (an object in
// the scene, by path from a root, looked up at click time), or else to the button's own object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Object.h"

namespace gumdrop::engine {

class SceneObject;

class Button : public Component {
  GUMDROP_COMPONENT(Button)
 public:
  bool interactable = true;
  std::vector<std::function<void()>> onClick;
  std::string message;     // method sent on click ("" for none)
  std::string messageArg;  // its text argument
  Ref<SceneObject> target;
  std::string targetPath;

  void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
  void RemoveAllListeners() { onClick.clear(); }

  /// Interactable, active and enabled, and not switched off by a CanvasGroup above it.
  bool IsInteractable() const;
  /// The pointer went down on this button and is still held.
  bool isPressed() const;
  /// Carries out a click now (listeners, then the message), as a pointer click does.
  void Click();

  /// Fields: "interactable", "message", "messageArg", "target" (path inside the template),
  /// "targetPath" (path in the scene).
  Status Load(const nlohmann::json& json, TemplateLoadContext& ctx) override;

 protected:
  void Update() override;
};

}  // namespace gumdrop::engine
