// The registry of the menu windows of the game scene, reachable as MenuReference::THIS.
//
// Menus are scene objects under the scene's canvases; the sixteen named here are the ones the
// game's rules open and close. Other menus ("MenuPause" under "CanvasGlobal", "MenuGameOver",
// "MenuPreGameOver") are found by path.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::gui {

class Menu;

class MenuReference : public engine::Component {
  GUMDROP_COMPONENT(MenuReference)
 public:
  static inline engine::WorldLocal<MenuReference*> THIS{nullptr};
  static constexpr std::array<std::string_view, 16> kMenuNames = {
      "PrePlay",   "PreCompleteBanner", "MenuPlay", "MenuComplete", "MenuFailed", "PreFailed",
      "BonusSpin", "BoostShop",         "LiveShop", "GemsShop",     "Reward",     "Daily",
      "Tutorials", "Settings",          "About",    "CancelAccount"};

  engine::Ref<engine::SceneObject> PrePlay, PreCompleteBanner, MenuPlay, MenuComplete, MenuFailed,
      PreFailed, BonusSpin, BoostShop, LiveShop, GemsShop, Reward, Daily, Tutorials, Settings,
      About, CancelAccount;

  /// The menu object of one of the sixteen names, or null.
  engine::SceneObject* Get(std::string_view name) const;
  /// Binds the sixteen references to the children of `root` with those names.
  void BindChildren(engine::SceneObject* root);

  /// Shows a registered menu by name; false (and a warning) when there is none.
  static bool Show(std::string_view name, const std::string& mode = {});
  /// Shows the menu at a scene path ("CanvasGlobal/MenuPause").
  static bool ShowByPath(std::string_view path, const std::string& mode = {});
  static Menu* Find(std::string_view nameOrPath);
  /// Turns a canvas's input on or off (its buttons stop answering).
  static void SetInput(engine::SceneObject* canvasObject, bool enabled);

 protected:
  void Awake() override { THIS = this; }
  void OnDestroy() override {
    if (THIS == this) THIS = nullptr;
  }
};

}  // namespace gumdrop::gui
