// What the game's rules attach to menus opening, closing and their play buttons: the state
// changes of the level controller that the menus drive.
#pragma once

namespace gumdrop::gui {

class Menu;

class MenuLayer {
 public:
  /// The gems a "MenuPreGameOver" continue costs.
  static constexpr int kPreGameOverPrice = 12;

  static void OnOpened(Menu& menu);
  static void OnClosed(Menu& menu);
  static void OnPlayPressed(Menu& menu);
};

}  // namespace gumdrop::gui
