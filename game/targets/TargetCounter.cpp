#include "targets/TargetCounter.h"

#include <algorithm>
#include <climits>

#include "blocks/AnimateItems.h"
#include "blocks/IField.h"
#include "blocks/ISquareItemCommon.h"
#include "blocks/Square.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/World.h"
#include "items/Item.h"
#include "level/LevelData.h"
#include "level/LevelState.h"
#include "level/TargetComponent.h"
#include "targets/FieldGoalCounter.h"

namespace gumdrop::targets {

using level::CollectingTypes;

TargetCounter::TargetCounter(std::string targetTemplate_, int32_t count_,
                             std::vector<const engine::Sprite*> extra, int32_t color_,
                             TargetContainer goalKind, bool notFinishUntilMoveOut,
                             TargetObject targetObject_, const level::LevelData* levelData) {
  targetTemplate = std::move(targetTemplate_);
  count = count_;
  color = color_;
  targetLevel = std::move(goalKind);
  targetObject = std::move(targetObject_);
  if (IsTargetStars() && targetObject.ShowTheScoreForStar.ShowTheScore) {
    showScores = true;
    if (levelData) {
      switch (targetObject.CountDrawer.count) {
        case 1:
          count = levelData->star1;
          break;
        case 2:
          count = levelData->star2;
          break;
        case 3:
          count = levelData->star3;
          break;
        default:
          break;
      }
    }
  }
  extraObjects = std::move(extra);
  if (!extraObjects.empty()) {
    extraObject = extraObjects.front();
    for (const SpriteObject& s : targetObject.sprites)
      if (s.uiSprite) {
        extraObject = s.Icon();
        break;
      }
  }
  count = Savecount = preCount = GetCountForSquares(false);
  NotFinishUntilMoveOut = notFinishUntilMoveOut;
  collectingAction = targetLevel.collectAction;
}

void TargetCounter::changeCount(int32_t i) {
  int64_t next = static_cast<int64_t>(count) + i;
  count = static_cast<int32_t>(std::clamp<int64_t>(next, 0, INT32_MAX));
  preCount = count;
  // The last one of a goal landed: outside a move the level is judged now; during a move the
  // end of the turn judges it.
  if (count == 0 && i != 0)
    if (level::LevelState* lm = level::LevelState::THIS; lm && !lm->DragBlocked())
      lm->CheckWinLose();
}

namespace {
bool ShowsOneOf(const std::vector<engine::SpriteRenderer*>& renderers,
                const std::vector<const engine::Sprite*>& pictures) {
  return std::any_of(renderers.begin(), renderers.end(), [&](const engine::SpriteRenderer* r) {
    return r && r->sprite &&
           std::find(pictures.begin(), pictures.end(), r->sprite) != pictures.end();
  });
}
}  // namespace

void TargetCounter::CheckTarget(const std::vector<blocks::Square*>& squares, bool afterDestroy) {
  switch (collectingAction) {
    case CollectingTypes::Spread: {
      // A group that touches jelly covers its empty squares with jelly; the new layers count
      // through the level's goal marking, not here.
      const bool touchesJelly =
          std::any_of(squares.begin(), squares.end(), [&](const blocks::Square* sq) {
            return sq && ShowsOneOf(sq->GetSpriteRenderers(), extraObjects);
          });
      if (!touchesJelly) return;
      for (blocks::Square* sq : squares)
        if (sq && sq->type == level::SquareTypes::EmptySquare)
          sq->SetType(level::SquareTypes::JellyBlock, 1, level::SquareTypes::NONE, 1);
      return;
    }
    case CollectingTypes::Clear: {
      if (afterDestroy || squares.empty()) return;
      engine::World* world = nullptr;
      for (blocks::Square* sq : squares)
        if (sq && sq->gameObject()) world = sq->gameObject()->world();
      if (!world) return;
      // The given squares only start the look: every goal picture of the scene whose layer is
      // uncovered on all its cells counts.
      for (TargetComponent* tc : world->FindObjectsOfType<TargetComponent>(false)) {
        auto* own = tc->gameObject()->GetComponent<engine::SpriteRenderer>();
        if (!own || !own->sprite ||
            std::find(extraObjects.begin(), extraObjects.end(), own->sprite) == extraObjects.end())
          continue;
        auto* layer = tc->gameObject()->GetComponent<blocks::Square>();
        if (layer && layer->IsCleared()) OnCheckTarget(tc->gameObject(), own->sprite);
      }
      return;
    }
    case CollectingTypes::Destroy:
    case CollectingTypes::ReachBottom:
      for (blocks::Square* sq : squares)
        if (sq && sq->gameObject()) OnCheckTarget(sq->gameObject(), sq->GetSprite());
      return;
  }
}

void TargetCounter::CheckBottom() {
  FieldGoalCounter* fields = FieldGoalCounter::Current();
  if (!fields) return;
  for (blocks::Square* sq : fields->CurrentBottomRow()) {
    items::Item* item = sq ? sq->item.get() : nullptr;
    if (!item || item->falling || item->destroying) continue;
    const engine::Sprite* shown = item->GetSprite();
    if (!shown) continue;
    const bool ours =
        std::any_of(extraObjects.begin(), extraObjects.end(),
                    [&](const engine::Sprite* p) { return p && p->path == shown->path; });
    if (!ours) continue;
    OnCheckTarget(item->gameObject(), shown);
    // The ingredient leaves the field without score and without counting as destroyed.
    item->DestroyBehaviour();
  }
}

void TargetCounter::CheckTarget(const std::vector<items::Item*>& items) {
  // The item's own renderers decide, so the picture it shows is not looked up first.
  for (items::Item* it : items)
    if (it && it->gameObject()) OnCheckTarget(it->gameObject(), nullptr);
}

void TargetCounter::OnCheckTarget(engine::SceneObject* obj, const engine::Sprite*) {
  if (!obj) return;
  level::LevelState* lm = level::LevelState::THIS;
  auto* common = obj->GetComponent<blocks::ISquareItemCommon>();
  if (common && (collectingAction != CollectingTypes::ReachBottom || common->IsBottom())) {
    engine::SpriteRenderer* top = nullptr;
    for (engine::SpriteRenderer* r : common->GetSpriteRenderers()) {
      if (!r->sprite ||
          std::find(extraObjects.begin(), extraObjects.end(), r->sprite) == extraObjects.end())
        continue;
      if (!top || r->sortingOrder > top->sortingOrder) top = r;
    }
    if (top && count > 0) {
      // A block layer counts for its field cell (a layer carries the cell's hash code; the cell
      // itself by its object's instance id): while that cell's picture flies, it is counting.
      // Items are linked to no cell.
      const auto* cell = top->gameObject()->GetComponent<blocks::Square>();
      const int link = !cell            ? 0
                       : cell->hashCode ? cell->hashCode
                                        : cell->gameObject()->GetInstanceID();
      const bool cellCounting =
          link && lm &&
          std::any_of(lm->animateItems.begin(), lm->animateItems.end(),
                      [link](const auto& r) { return r && r->linkHash == link; });
      if (!cellCounting) {
        blocks::AnimateItems* flight =
            blocks::AnimateItems::Launch(*obj->world(), top->sprite, top->transform().position(),
                                         obj->transform().localScale, link);
        flight->targetFlyOff = true;
        if (FieldGoalCounter* fields = FieldGoalCounter::Current())
          if (std::optional<engine::Vec3> icon = fields->GoalIconPosition(extraObject)) {
            flight->toDestination = true;
            flight->destination = *icon;
          }
        std::weak_ptr<TargetCounter> self = weak_from_this();
        flight->onLanded = [self] {
          if (std::shared_ptr<TargetCounter> c = self.lock()) c->changeCount(-1);
        };
        if (lm) lm->animateItems.emplace_back(flight);
      }
    }
  }
  if (IsTargetStars()) {
    const int32_t reached = showScores ? level::LevelState::Score.get() : (lm ? lm->stars : 0);
    count = std::max(Savecount - reached, 0);
  }
}

int32_t TargetCounter::GetCount(bool game) {
  if (IsTargetStars()) return count;
  if (!game) return std::max(GetCountForSquares(false), 0);
  // (The number of squares is the one the last count of the fields found.)
  if (collectingAction == CollectingTypes::Spread) return std::max(countALlsquares - count, 0);
  return count;
}

int32_t TargetCounter::GetCountForSquares(bool subLevel) {
  if (targetLevel.setCount != level::SetCount::FromLevel) return count;
  switch (targetLevel.collectAction) {
    case CollectingTypes::Spread:
      return GetSquareSpreadCount(subLevel);
    case CollectingTypes::Destroy:
    case CollectingTypes::Clear:
      return GetSquareTargetCount(subLevel);
    case CollectingTypes::ReachBottom:
      return count;
  }
  return count;
}

int32_t TargetCounter::GetSquareTargetCount(bool subLevel) const {
  FieldGoalCounter* field = FieldGoalCounter::Current();
  return field ? field->CountGoalPictures(*this, subLevel) : 0;
}

int32_t TargetCounter::GetSquareSpreadCount(bool subLevel) {
  FieldGoalCounter* field = FieldGoalCounter::Current();
  if (!field) {
    countALlsquares = 0;
    return 0;
  }
  return field->CountSpreadLeft(*this, subLevel, countALlsquares);
}

bool TargetCounter::IsTargetReachedSublevel() {
  if (targetLevel.CanSwithSublevel) return true;
  // Ingredients the designer put on the field (rather than dropped in from the entries): that
  // field's ingredient goal is met once none of them is left on it.
  if (collectingAction == CollectingTypes::ReachBottom)
    if (const level::LevelState* lm = level::LevelState::THIS)
      if (const blocks::IFieldBoard* field = lm->fieldBoard();
          field && field->IngredientsPlacedByEditor()) {
        const std::vector<items::Item*> left = field->GetItems(false, {}, true);
        return std::none_of(left.begin(), left.end(), [](const items::Item* it) {
          return it->currentType == level::ItemsTypes::INGREDIENT;
        });
      }
  return GetCountForSquares(true) < 1;
}

}  // namespace gumdrop::targets
