// The spiral's and the ingredient's own rules.
#include "gumdrop/engine/SpriteRenderer.h"
#include "items/ItemIngredient.h"
#include "items/ItemParts.h"
#include "items/ItemSpiral.h"
#include "items/SpriteOrder.h"
#include "level/GoalReports.h"
#include "level/LevelData.h"

namespace gumdrop::items {

using namespace item_parts;

// Acts on item1, not on this object, so a null item1 destroys nothing.
void ItemSpiral::Destroy(Item* item1, Item*) {
  if (item1) item1->DestroyBehaviour();
}

bool ItemSpiral::IsStaticOnStart() const {
  // Without a level controller State() gives Map, so the template's StaticOnStart is returned.
  if (State() == GameState::Playing) return false;
  return StaticOnStart;
}

// Ends this ingredient itself, whatever the arguments are.
void ItemIngredient::Destroy(Item*, Item*) {
  DestroyBehaviour();
}

void ItemIngredient::SetOrder(int order) {
  if (engine::SpriteRenderer* r = GetSpriteRenderer()) r->sortingOrder = order;
}

void ItemIngredient::OnStopFall() {
  const level::LevelState* lm = Controller();
  // Reports only when the level has a ReachBottom goal; the ingredient's own position is not
  // tested here.
  if (lm && lm->levelData &&
      lm->levelData->IsTargetByActionExist(level::CollectingTypes::ReachBottom))
    level::ReportBottom();
}

void ItemSpiral::SetOrder(int order) {
  OrderSpritesFrom(*this, order);
}

}  // namespace gumdrop::items
