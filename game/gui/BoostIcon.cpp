#include "gui/BoostIcon.h"

#include "gui/BoostFields.h"
#include "gui/BoostProduct.h"
#include "gui/BoostShop.h"
#include "gui/MenuReference.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/TextLabel.h"
#include "level/LevelState.h"
#include "level/TemplateFields.h"
#include "purse/InitScript.h"
#include "system/SoundBase.h"

namespace gumdrop::gui {

using level::BoostType;
using level::GameState;

namespace {

BoostShopWindow* Shop() {
  if (!BoostIcon::BoostShop && MenuReference::THIS && MenuReference::THIS->BoostShop)
    BoostIcon::BoostShop = MenuReference::THIS->BoostShop->GetComponent<BoostShopWindow>();
  return BoostIcon::BoostShop.get();
}

GameState State() {
  return level::LevelState::GetGameStatus();
}

}  // namespace

bool IsPreLevelBoost(BoostType type) {
  return type == BoostType::Packages || type == BoostType::Stripes ||
         type == BoostType::MulticolorCandy || type == BoostType::Marmalade;
}

void BoostIcon::Awake() {
  if (!Lock)
    if (engine::SceneObject* o = gameObject()->Find("Lock")) Lock = o;
  if (!Indicator)
    if (engine::SceneObject* o = gameObject()->Find("Indicator")) Indicator = o;
  Shop();
}

void BoostIcon::OnEnable() {
  if (type == BoostType::None) return;  // the controller's placeholder for "no booster"
  if (State() == GameState::Map && check) check->SetActive(false);
  if (BoostShopWindow* shop = Shop()) boostProduct = shop->ProductFor(type);
  ShowPlus(BoostCount() < 1);
  RefreshCount();
}

int BoostIcon::BoostCount() const {
  return purse::InitScript::GetBoost(type);
}

void BoostIcon::RefreshCount() {
  if (boostCount) boostCount->text = std::to_string(BoostCount());
}

void BoostIcon::ShowPlus(bool show) {
  if (plus) plus->SetActive(show);
  if (counter) counter->SetActive(!show);
}

bool BoostIcon::Locked() const {
  return Lock && Lock->activeSelf();
}

void BoostIcon::ActivateBoost() {
  level::LevelState* lm = level::LevelState::THIS;
  if (lm && lm->tutorialTime) return;
  system::SoundBase::PlayOneShot("click");
  if (checkOn || (lm && lm->activatedBoost.get() == this)) {
    UnCheckBoost();
    return;
  }
  if (Locked()) return;
  const GameState state = State();
  if (state != GameState::Map && state != GameState::Playing) return;
  if (BoostCount() < 1) {
    OpenBoostShop(boostProduct);
  } else if (IsPreLevelBoost(type) || (lm && lm->DragBlocked())) {
    Check(true);
  } else if (lm) {
    lm->SetActivatedBoost(this);
  }
  RefreshCount();
  ShowPlus(BoostCount() < 1);
}

void BoostIcon::Check(bool checkIt) {
  if (type == BoostType::ExtraMoves) checkIt = false;
  if (level::LevelState* lm = level::LevelState::THIS)
    if (int* n = lm->PreBoostCounter(type))
      *n = !checkIt ? 0 : (type == BoostType::Packages || type == BoostType::Stripes ? 2 : 1);
  checkOn = checkIt;
  if (check)
    check->SetActive(checkIt);
  else if (plus)
    plus->SetActive(!checkIt);
}

void BoostIcon::UnCheckBoost() {
  checkOn = false;
  level::LevelState* lm = level::LevelState::THIS;
  if (State() != GameState::Map) {
    // Taking the booster back during a level is free: nothing is spent.
    if (lm) {
      lm->activatedBoost = nullptr;
      lm->UnLockBoosts();
    }
    if (check) check->SetActive(false);
    return;
  }
  if (lm)
    if (int* n = lm->PreBoostCounter(type)) *n = 0;
  if (check)
    check->SetActive(false);
  else if (plus)
    plus->SetActive(true);
}

void BoostIcon::InitBoost() {
  if (check) check->SetActive(false);
  if (level::LevelState* lm = level::LevelState::THIS) {
    for (BoostType kind : {BoostType::Packages, BoostType::Stripes, BoostType::MulticolorCandy,
                           BoostType::Marmalade})
      *lm->PreBoostCounter(kind) = 0;
  }
  RefreshCount();
  ShowPlus(BoostCount() < 1);
  checkOn = false;
}

void BoostIcon::LockBoost() {
  if (Lock)
    Lock->SetActive(true);
  else if (Indicator)
    Indicator->SetActive(false);
}

void BoostIcon::UnLockBoost() {
  if (Lock) Lock->SetActive(false);
  if (Indicator) Indicator->SetActive(true);
  RefreshCount();
  ShowPlus(BoostCount() < 1);
}

void BoostIcon::OpenBoostShop(const BoostProduct* product) {
  BoostShopWindow* shop = Shop();
  if (!shop || !product) {
    engine::Log::Warning("Boosts", std::string("no shop offer for the booster ") +
                                       std::string(level::EnumName(type)) +
                                       "; the shop opens empty");
    MenuReference::Show("BoostShop");
    return;
  }
  // After a purchase the press is tried again, now with a booster to use.
  engine::Ref<BoostIcon> self(this);
  shop->SetBoost(*product, [self] {
    if (BoostIcon* icon = self.get()) icon->ActivateBoost();
  });
}

bool BoostIcon::OnMessage(std::string_view method, const std::string&) {
  if (method == "ActivateBoost") {
    ActivateBoost();
    return true;
  }
  return false;
}

engine::Status BoostIcon::Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) {
  level::TemplateFields f(
      json, {"boostType", "boostCount", "plus", "counter", "check", "Lock", "Indicator"});
  ReadBoostType(f.r(), "boostType", type);
  // A part that isn't there is reported at its own field.
  const std::string component = ctx.where();
  if (f.r().Has("boostCount")) {
    ctx.SetWhere(component + ".boostCount");
    ctx.RefComponent(json["boostCount"], boostCount);
  }
  const std::pair<const char*, engine::Ref<engine::SceneObject>*> objects[] = {
      {"plus", &plus},
      {"counter", &counter},
      {"check", &check},
      {"Lock", &Lock},
      {"Indicator", &Indicator}};
  for (auto& [key, ref] : objects) {
    if (!f.r().Has(key)) continue;
    ctx.SetWhere(component + "." + key);
    ctx.RefObject(json[key], *ref);
  }
  ctx.SetWhere(component);
  return f.Finish();
}

}  // namespace gumdrop::gui
