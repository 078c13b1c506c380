#include "matching/BonusItemPrediction.h"

#include <cmath>

#include "blocks/Square.h"
#include "field/FieldBoard.h"
#include "gumdrop/engine/SceneObject.h"
#include "items/IColorableComponent.h"
#include "items/Item.h"
#include "level/LevelState.h"
#include "matching/Combine.h"
#include "matching/CombineManager.h"
#include "matching/HintTarget.h"

namespace gumdrop::matching {

using items::Item;
using level::ItemsTypes;

namespace {

bool IsStriped(ItemsTypes t) {
  return t == ItemsTypes::VERTICAL_STRIPED || t == ItemsTypes::HORIZONTAL_STRIPED;
}

bool HasPlainColour(const Item* it) {
  return it->colorableComponent && it->currentType != ItemsTypes::MULTICOLOR;
}

void SwapColours(Item* a, Item* b) {
  const int ca = a->color(), cb = b->color();
  a->SetColor(cb);
  b->SetColor(ca);
}

// The unit vector from one item towards the other on screen; zero when they stand together.
engine::Vec3 Towards(const Item* from, const Item* to) {
  engine::Vec3 d = to->transform().position() - from->transform().position();
  d.z = 0;
  const float len2 = d.x * d.x + d.y * d.y;
  if (len2 < 1e-10f) return {};
  const float len = std::sqrt(len2);
  return {d.x / len, d.y / len, 0};
}

}  // namespace

bool BonusItemPrediction::GetConditionByType(const Combine& x, ItemsTypes itemType) {
  if (IsStriped(itemType)) return IsStriped(x.nextType);
  return x.nextType == itemType;
}

std::vector<Item*> BonusItemPrediction::IsItemPredicted(ItemsTypes itemType) {
  level::LevelState* lm = level::LevelState::THIS;
  field::FieldBoard* f = lm ? lm->field() : nullptr;
  if (!f) return {};
  std::vector<Item*> found = PridictCombines(*f, true, itemType);
  if (found.empty()) found = PridictCombines(*f, false, itemType);
  return found;
}

std::vector<Item*> BonusItemPrediction::PridictCombines(field::FieldBoard& field, bool right,
                                                        ItemsTypes itemType) {
  level::LevelState* lm = level::LevelState::THIS;
  if (!lm) return {};
  CombineManager& manager = lm->GetCombineManager();
  for (const auto& ref : field.squaresArray) {
    blocks::Square* sq = ref.get();
    if (!sq) continue;
    blocks::Square* other = right ? sq->GetNeighborRight() : sq->GetNeighborBottom();
    Item* first = sq->item.get();
    Item* second = other ? other->item.get() : nullptr;
    if (!first || !second || first->destroying || second->destroying) continue;
    // Only two ordinary colours can trade places: a multicolour keeps its own colour value
    // (and would be left showing the other's look), an item without a colour has none to give.
    if (!HasPlainColour(first) || !HasPlainColour(second)) continue;
    SwapColours(first, second);
    std::vector<CombinePtr> combines = manager.GetCombines(field, itemType);
    SwapColours(first, second);
    CombinePtr hit;
    for (const CombinePtr& c : combines)
      if (c && GetConditionByType(*c, itemType)) {
        hit = c;
        break;
      }
    if (!hit) continue;
    // The item whose own colour completes the group is the one to drag.
    const bool moveFirst = first->color() == hit->color;
    if (HintTarget* tip = HintTarget::THIS)
      tip->SetTip(moveFirst ? first : second,
                  moveFirst ? Towards(first, second) : Towards(second, first));
    hit->items.emplace_back(first);
    hit->items.emplace_back(second);
    return hit->Items();
  }
  return {};
}

}  // namespace gumdrop::matching
