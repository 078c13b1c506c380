#include "gui/BoostShop.h"

#include "gui/BoostFields.h"
#include "gui/Menu.h"
#include "gui/MenuReference.h"
#include "gui/Shops.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/TextLabel.h"
#include "level/TemplateFields.h"
#include "purse/InitScript.h"
#include "system/SoundBase.h"

namespace gumdrop::gui {

const BoostProduct* BoostShop::ProductFor(level::BoostType type) const {
  const auto i = static_cast<size_t>(type);
  if (i < boostProducts.size() && boostProducts[i].boostType == type) return &boostProducts[i];
  for (const BoostProduct& p : boostProducts)
    if (p.boostType == type) return &p;
  return nullptr;
}

void BoostShop::OnEnable() {
  ShowOfferPicture();
}

void BoostShop::ShowOfferPicture() {
  // Only the offer being shown keeps its picture.
  for (BoostProduct& p : boostProducts)
    if (p.boostIconObject) p.boostIconObject->SetActive(p.boostType == boostType);
}

void BoostShop::SetBoost(const BoostProduct& product, std::function<void()> cb) {
  boostType = product.boostType;
  MenuReference::Show(gameObject()->name);
  ShowOfferPicture();  // also when the window was already up
  if (description) description->text = product.GetDescription();
  if (engine::SceneObject* countText = gameObject()->Find("Image/BuyBoost/Count"))
    if (auto* t = countText->GetComponent<engine::TextLabel>())
      t->text = "x" + std::to_string(product.count);
  if (engine::SceneObject* priceText = gameObject()->Find("Image/BuyBoost/Price"))
    if (auto* t = priceText->GetComponent<engine::TextLabel>())
      t->text = std::to_string(product.GemPrices);
  if (boostName) boostName->text = product.GetName();
  callback = std::move(cb);
}

void BoostShop::BuyBoost(const engine::SceneObject* button) {
  system::SoundBase::PlayOneShot("click");
  const std::optional<int> count = Shops::NumberIn(button, "Count", true);
  const std::optional<int> price = Shops::NumberIn(button, "Price", false);
  purse::InitScript* wallet = purse::InitScript::Instance;
  if (!count || !price || !wallet || boostType == level::BoostType::None) return;
  if (purse::InitScript::GetGems() < *price) {
    system::SoundBase::PlayOneShot("click");
    MenuReference::Show("GemsShop");
    return;
  }
  wallet->BuyBoostWithGems(boostType, *price, *count);
  if (callback) callback();
  if (Menu* menu = gameObject()->GetComponent<Menu>()) menu->Close();
}

bool BoostShop::OnMessage(std::string_view method, const std::string& arg) {
  if (method != "BuyBoost") return false;
  BuyBoost(arg.empty() ? nullptr : gameObject()->Find(arg));
  return true;
}

engine::Status BoostShop::Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) {
  level::TemplateFields f(json, {"boostName", "description", "boostProducts"});
  const engine::JsonReader& r = f.r();
  if (r.Has("boostName")) ctx.RefComponent(json["boostName"], boostName);
  if (r.Has("description")) ctx.RefComponent(json["description"], description);
  if (!r.Has("boostProducts")) return f.Finish();
  engine::JsonReader list = r.Child("boostProducts");
  if (!list.ExpectArray()) return f.Finish();
  // Sized first: the offers' picture references are bound into these elements later.
  boostProducts.assign(list.Size(), BoostProduct{});
  for (size_t i = 0; i < list.Size(); ++i) {
    engine::JsonReader e = list.Element(i);
    if (!e.ExpectObject()) continue;
    for (auto it = e.json().begin(); it != e.json().end(); ++it) {
      static constexpr const char* kKnown[] = {
          "boostType", "icon", "name", "description", "count", "GemPrices", "boostIconObject"};
      bool known = false;
      for (const char* k : kKnown) known = known || it.key() == k;
      if (!known) e.ErrorAt(it.key().c_str(), "is not a field of a booster offer");
    }
    BoostProduct& p = boostProducts[i];
    if (!e.Has("boostType"))
      e.Error("an offer needs a \"boostType\"");
    else
      ReadBoostType(e, "boostType", p.boostType);
    for (size_t j = 0; j < i; ++j)
      if (p.boostType != level::BoostType::None && boostProducts[j].boostType == p.boostType)
        e.ErrorAt("boostType", "a second offer for " + std::string(level::EnumName(p.boostType)));
    std::string icon;
    if (e.Get("icon", icon)) {
      if (engine::Status st = icon.empty() ? engine::Status{} : engine::Resources::CheckPath(icon);
          !st)
        e.ErrorAt("icon", st.error());
      else
        p.icon = icon;
    }
    e.Get("name", p.name);
    e.Get("description", p.description);
    if (e.Get("count", p.count) && p.count < 1) e.ErrorAt("count", "an offer sells 1 or more");
    if (e.Get("GemPrices", p.GemPrices) && p.GemPrices < 0)
      e.ErrorAt("GemPrices", "a price can't be negative");
    if (e.Has("boostIconObject")) {
      // A picture that isn't there is reported at its own field.
      const std::string component = ctx.where();
      ctx.SetWhere(component + "." + e.path() + ".boostIconObject");
      ctx.RefObject(e.json()["boostIconObject"], p.boostIconObject);
      ctx.SetWhere(component);
    }
  }
  return f.Finish();
}

}  // namespace gumdrop::gui
