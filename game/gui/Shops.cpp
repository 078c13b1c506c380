/*
 * Turns button messages into purchases, adverts and sound settings, through the wallet in
 * InitScript::Instance. Menu windows pass their messages to Shops::OnMessage, while the map's bar
 * answers in PurseBar::OnMessage and shares the handlers that open the shops. The price of lives
 * travels as text: LifeShop writes it on a label when enabled, and BuyLife reads it back through
 * NumberIn before it spends gems.
 */
#include "gui/Shops.h"

#include <charconv>

#include "gui/Menu.h"
#include "gui/MenuReference.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/TextLabel.h"
#include "level/TemplateFields.h"
#include "purse/InitScript.h"
#include "system/SoundBase.h"

namespace gumdrop::gui {

using purse::InitScript;

engine::Status LifeShop::Load(const nlohmann::json& json, engine::TemplateLoadContext&) {
  level::TemplateFields f(json, {"CostIfRefill"});
  if (f.r().Get("CostIfRefill", CostIfRefill) && CostIfRefill < 0)
    f.r().ErrorAt("CostIfRefill", "a price can't be negative");
  return f.Finish();
}

// Writes the price over whatever the label held, at each enabling, because BuyLife charges what
// the button's label says and does not look at CostIfRefill.
void LifeShop::OnEnable() {
  if (engine::SceneObject* price = gameObject()->Find(kPricePath))
    if (auto* t = price->GetComponent<engine::TextLabel>()) t->text = std::to_string(CostIfRefill);
}

std::optional<int> Shops::NumberIn(const engine::SceneObject* button, std::string_view child,
                                   bool dropX) {
  const engine::SceneObject* o = button ? button->Find(std::string(child)) : nullptr;
  const auto* label = o ? o->GetComponent<engine::TextLabel>() : nullptr;
  if (!label) {
    engine::Log::Warning("Purse", "the button " + (button ? button->name : std::string("(none)")) +
                                      " has no \"" + std::string(child) +
                                      "\" text: nothing bought");
    return std::nullopt;
  }
  std::string text = label->text;
  // "x3" becomes "3"; an x is removed wherever it stands in the text.
  if (dropX) std::erase(text, 'x');
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "12" gives 12, while "12 gems" stops at the space and is
  // refused. Empty text, a negative number and one too large for int are refused too. `button` is
  // not null from here on, since a label was found under it.
  if (ec != std::errc{} || end != text.data() + text.size() || value < 0) {
    engine::Log::Warning("Purse", "the " + std::string(child) + " of " + button->name +
                                      " reads \"" + label->text +
                                      "\", not a whole number: nothing bought");
    return std::nullopt;
  }
  return value;
}

void Shops::BuyLifeShop() {
  system::SoundBase::PlayOneShot("click");
  InitScript* wallet = InitScript::Instance;
  // At the life cap there is nothing to refill, so the click only makes its sound.
  if (wallet && InitScript::GetLife() < wallet->CapOfLife) MenuReference::Show("LiveShop");
}

void Shops::BuyLife(Menu& menu, const engine::SceneObject* button) {
  system::SoundBase::PlayOneShot("click");
  InitScript* wallet = InitScript::Instance;
  std::optional<int> price = NumberIn(button, "Price", false);
  // With no wallet or no readable price nothing is spent and the window stays open.
  if (!wallet || !price) return;
  // At a price of 12, a player with 11 gems is sent to the gems shop and one with exactly 12 can
  // buy. This window is not closed on the way to the gems shop.
  if (InitScript::GetGems() < *price) {
    MenuReference::Show("GemsShop");
    return;
  }
  wallet->RefillLivesWithGems(*price);
  menu.Close();
}

void Shops::BuyGems() {
  system::SoundBase::PlayOneShot("click");
  MenuReference::Show("GemsShop");
}

void Shops::ShowAds(Menu& menu) {
  system::SoundBase::PlayOneShot("click");
  InitScript* wallet = InitScript::Instance;
  const std::string& name = menu.menuName();
  // The window's name picks the reward. A window with another name stays at NONE and returns
  // before an advert is asked for.
  level::RewardsType kind = level::RewardsType::NONE;
  if (name == "GemsShop") kind = level::RewardsType::GetGems;
  if (name == "LiveShop") kind = level::RewardsType::GetLifes;
  if (name == "PreFailed") kind = level::RewardsType::GetGoOn;
  if (!wallet || kind == level::RewardsType::NONE) return;
  wallet->ShowRewardedAds(kind);
  // The continue offer stays up behind the advert: closing it would give the level up.
  if (kind != level::RewardsType::GetGoOn) menu.Close();
}

bool PurseBar::OnMessage(std::string_view method, const std::string&) {
  if (method == "BuyLifeShop") {
    Shops::BuyLifeShop();
  } else if (method == "BuyGems") {
    Shops::BuyGems();
  } else if (method == "ShowAds") {
    // The map's video button earns gems.
    if (InitScript::Instance) InitScript::Instance->ShowRewardedAds(level::RewardsType::GetGems);
  } else {
    return false;
  }
  return true;
}

// Menu::OnMessage asks here first, so a message name handled here does not reach the menu's own
// handlers. Returning false passes the message on.
bool Shops::OnMessage(Menu& menu, std::string_view method, const std::string& arg) {
  // An empty argument gives no button. Only BuyLife needs one, and NumberIn answers a null button
  // with a warning and no price.
  const engine::SceneObject* button = arg.empty() ? nullptr : menu.gameObject()->Find(arg);
  if (method == "BuyLifeShop") {
    BuyLifeShop();
  } else if (method == "BuyLife") {
    BuyLife(menu, button);
  } else if (method == "BuyGems") {
    BuyGems();
  } else if (method == "ShowAds") {
    ShowAds(menu);
  } else if (method == "GoRate") {
    if (InitScript::Instance) InitScript::Instance->GoRate();
  } else if (method == "MusicOff" || method == "SoundOff") {
    const bool music = method == "MusicOff";
    // Both messages are toggles despite their names: a stored value below 0 means off, so the
    // click turns the channel on, and 0 or more turns it off. A setting not stored yet reads as 0
    // and so counts as on.
    const bool on = engine::Settings::GetInt(music ? "Music" : "Sound", 0) < 0;
    if (music)
      InitScript::SetMusic(on);
    else
      InitScript::SetSound(on);
  } else {
    return false;
  }
  return true;
}

}  // namespace gumdrop::gui
