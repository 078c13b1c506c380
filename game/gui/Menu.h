// One menu window of the game scene (the start menu of a level, the pause menu, the failure
// menu, the shops, ...).
//
// Showing a menu activates its scene object and plays its opening clip on the object's animator;
// the clip's end event ("OnOpenAnimationFinished") tells the menu layer the menu is open.
// Closing deactivates it. A menu without an animator counts as open at once. Buttons under the
// menu send "OnPlayPressed" or "OnClosePressed" to it.
#pragma once

#include <string>

#include "gumdrop/engine/Component.h"

namespace gumdrop::gui {

class Menu : public engine::Component {
  GUMDROP_COMPONENT(Menu)
 public:
  /// The form a menu was shown in ("SetFailed", "SetBombFailed" for the continue offer).
  std::string mode;
  bool opened = false;

  void Show(const std::string& asMode = {});
  void Close();
  void PressPlay();
  void PressClose();

  const std::string& menuName() const;
  bool OnMessage(std::string_view method, const std::string& arg) override;

 private:
  /// Starts the opening clip; false when the menu has no animator to play it.
  bool StartOpeningClip();
};

}  // namespace gumdrop::gui
