// What the game's rules attach to menus opening, closing and their play buttons: the state
// changes of the level controller that the menus drive.
#pragma once

namespace gumdrop::gui {

class Menu;

class MenuLayer {
 public:
  /// The gems a "MenuPreGameOver" continue costs.
  static constexpr int kPreGameOverPrice = 12;

  /// The menu has just been made visible (its opening clip starts after this).
  static void OnShown(Menu& menu);
  static void OnOpened(Menu& menu);
  static void OnClosed(Menu& menu);
  static void OnPlayPressed(Menu& menu);
  /// The pause menu's way out of a level, back to the map.
  static void OnQuitPressed(Menu& menu);
  /// The continue offer's banner has reached the point where it waits for the player: it holds
  /// there (its animator at speed 0) while the level is not in play, until the offer is
  /// answered.
  static void OnBannerWaiting(Menu& menu);
};

}  // namespace gumdrop::gui
