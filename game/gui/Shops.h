// The shops' buttons: the life shop (a full refill for gems), the gems shop (its offers are shown,
// but buying gems with money is not part of this build), the advert buttons of the windows, and
// opening the shops from the map.
//
// What a button buys is read back from the texts it shows (its "Price" child, for boosters also
// "Count" as "x3"), so what the window shows is what is bought. Too few gems open the gems shop
// and spend nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gumdrop/engine/Component.h"

namespace gumdrop::engine {
class SceneObject;
}

namespace gumdrop::gui {

class Menu;

/// The life shop window ("LiveShop"): a full refill of lives for `CostIfRefill` gems.
class LifeShop : public engine::Component {
  GUMDROP_COMPONENT(LifeShop)
 public:
  int CostIfRefill = 12;
  static constexpr const char* kPricePath = "Image/Buttons/BuyLife/Price";

  /// Fields: "CostIfRefill" (0 or more).
  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

 protected:
  void OnEnable() override;
};

/// The map's lives and gems bar: "BuyLifeShop" and "BuyGems" from its buttons.
class PurseBar : public engine::Component {
  GUMDROP_COMPONENT(PurseBar)
 protected:
  bool OnMessage(std::string_view method, const std::string& arg) override;
};

struct Shops {
  /// The shops' button messages sent to a menu window: "BuyLifeShop", "BuyLife", "BuyGems",
  /// "ShowAds", "GoRate", "MusicOff", "SoundOff" (the argument is the button's path inside the
  /// window). False for any other message.
  static bool OnMessage(Menu& menu, std::string_view method, const std::string& arg);

  /// Opens the life shop, only below the life cap.
  static void BuyLifeShop();
  /// Buys what the button's "Price" says: a full refill of lives.
  static void BuyLife(Menu& menu, const engine::SceneObject* button);
  static void BuyGems();
  /// The window's advert button: the gems shop earns gems, the life shop lives, the continue
  /// offer the continue; the window closes.
  static void ShowAds(Menu& menu);

  /// The whole number a button's child text shows ("x3" reads 3 with `dropX`); std::nullopt
  /// (and a warning naming the text) when there is none.
  static std::optional<int> NumberIn(const engine::SceneObject* button, std::string_view child,
                                     bool dropX);
};

}  // namespace gumdrop::gui
