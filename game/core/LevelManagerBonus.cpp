// LevelManager: the field queries the multicolour's sweeps and the marmalade's pieces ask for,
// answered on the field being played.
#include <algorithm>

#include "blocks/LayeredBlock.h"
#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SceneObject.h"
#include "items/Item.h"
#include "level/LevelData.h"
#include "level/TargetComponent.h"
#include "level/TargetContainer.h"

namespace gumdrop::core {

// The board queries fetch the current board through field() on every call and pass the question on
// to it, so an answer follows a change of sub-level. With no board they return an empty list,
// null, zero, a default vector or -1. The two goal queries don't use the board: one reads the
// level's first target and its template, the other the item's own objects.
std::vector<items::Item*> LevelManager::BonusItemsByColor(int color) const {
  const field::FieldBoard* f = field();
  return f ? f->GetItemsByColor(color) : std::vector<items::Item*>{};
}

std::vector<items::Item*> LevelManager::BonusColumnItems(int col) const {
  const field::FieldBoard* f = field();
  return f ? f->GetColumn(col) : std::vector<items::Item*>{};
}

std::vector<blocks::Square*> LevelManager::BonusColumnSquares(int col) const {
  const field::FieldBoard* f = field();
  return f ? f->GetColumnSquare(col, false) : std::vector<blocks::Square*>{};
}

int LevelManager::BonusFieldColumns() const {
  const field::FieldBoard* f = field();
  return f ? f->fieldData.maxCols : 0;
}

std::vector<blocks::Square*> LevelManager::BonusFieldSquares() const {
  std::vector<blocks::Square*> out;
  // Entries are copied in array order without filtering, so a reference that has gone empty comes
  // out as null and callers must check for it.
  if (const field::FieldBoard* f = field())
    for (const engine::Ref<blocks::Square>& sq : f->squaresArray) out.push_back(sq.get());
  return out;
}

blocks::Square* LevelManager::BonusSquareAt(int col, int row) const {
  const field::FieldBoard* f = field();
  return f ? f->GetSquare(col, row, true) : nullptr;
}

std::vector<items::Item*> LevelManager::BonusLonelyItems() const {
  const field::FieldBoard* f = field();
  return f ? f->GetLonelyItemsOrCage() : std::vector<items::Item*>{};
}

std::vector<items::Item*> LevelManager::BonusLiveItems() const {
  const field::FieldBoard* f = field();
  return f ? f->GetItems(false, {}, true) : std::vector<items::Item*>{};
}

engine::Vec2 LevelManager::BonusFieldPivot() const {
  const field::FieldBoard* f = field();
  return f ? f->GetPosition() : engine::Vec2{};
}

level::LevelState::MarmaladeGoal LevelManager::BonusMarmaladeGoal() const {
  MarmaladeGoal goal;
  const targets::TargetContainer* first = levelData ? levelData->GetFirstTarget(true) : nullptr;
  // Without level data or a first target, `exists` is left unset, so callers test it before using
  // the name.
  if (!first) return goal;
  goal.exists = true;
  goal.name = first->name;
  const std::string path = first->FirstTemplate();
  // A target with no template path, or one that fails to load, still counts as existing; only
  // `blockGoal` keeps its default.
  if (!path.empty())
    if (const engine::SceneObject* templ = engine::Resources::LoadTemplate(path))
      goal.blockGoal =
          templ->GetComponent<blocks::Square>() || templ->GetComponent<blocks::LayeredBlock>();
  return goal;
}

bool LevelManager::BonusIsGoalPiece(const items::Item* item) const {
  // Child objects are searched too, so a marker below the item's root is enough.
  return item && item->gameObject() &&
         item->gameObject()->GetComponentInChildren<targets::TargetComponent>() != nullptr;
}

int LevelManager::BonusFieldBombTimer() const {
  const field::FieldBoard* f = field();
  // -1 keeps "no board" distinct from a timer of 0.
  return f ? f->fieldData.bombTimer : -1;
}

}  // namespace gumdrop::core
