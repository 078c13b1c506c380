#include "gui/BoostShop.h"

#include "gui/MenuReference.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/TextLabel.h"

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

}  // namespace gumdrop::gui
