// Answers what the pointer is over in the interface, and turns pointer presses into button
// clicks.
//
// Frame order: Input latches the pointer (BeginFrame, Input::kOrder), then this service
// (BeginFrame, kOrder) looks at the latched press and release of the primary button:
//   press    the button under the pointer (if interactable) becomes the pressed button
//   release  if the pointer is still over the pressed button and it is still interactable, the
//            button is clicked; the click runs in that button's Update later in the same frame
//            (so a click handler runs like any game code and may create objects and services)
// A press and a release in the same frame, over the same button, click it.
//
// Hit testing walks every enabled, input-enabled root Canvas in drawing order and every active
// element below it; the last one drawn that contains the point is the topmost target. An element
// is a target when it is enabled, has raycastTarget, shows something or is a Button, and no
// CanvasGroup above it has blocksRaycasts off.
#pragma once

#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/Service.h"

namespace gumdrop::engine {

class Button;
class UIElement;
class World;

class EventSystem : public WorldService {
 public:
  static constexpr int kOrder = Input::kOrder + 10;
  int Order() const override { return kOrder; }
  void BeginFrame(World& w) override;

  /// The topmost pointer target at a pixel, or null.
  static UIElement* RaycastUI(const World& w, Vec2 pixel);
  static bool IsPointerOverUI(const World& w, Vec2 pixel) { return RaycastUI(w, pixel) != nullptr; }
  /// The button a target belongs to (on it or above it, below its canvas), or null.
  static Button* ButtonOf(const UIElement* target);

  Button* pressedButton() const;
  /// True once for a button clicked this frame (the button's Update asks).
  bool TakeClick(const Button* b);

 private:
  Ref<Button> pressed_;
  Ref<Button> clicked_;
};

}  // namespace gumdrop::engine
