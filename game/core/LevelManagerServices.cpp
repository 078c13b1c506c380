// LevelManager: the field queries and effects the items and boosters ask of the controller.
// Each works on the current field; a striped candy's line ends at an undestroyable block when the
// rule StripedStopByUndestroyable is on.
#include <string>
#include <vector>

#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"
#include "items/Item.h"
#include "pool/ObjectPooler.h"
#include "system/AdditionalSettings.h"

namespace gumdrop::core {

blocks::Square* LevelManager::GetSquare(int col, int row, bool safe) const {
  field::FieldBoard* f = field();
  return f ? f->GetSquare(col, row, safe) : nullptr;
}

namespace {
// A striped candy's line stops at an undestroyable block when the settings say so.
bool StripesStop(const system::AdditionalSettings* a) {
  return a && a->StripedStopByUndestroyable;
}
}  // namespace

std::vector<blocks::Square*> LevelManager::GetRowSquare(int row) const {
  field::FieldBoard* f = field();
  return f ? f->GetRowSquare(row, StripesStop(AdditionalSettings.get()))
           : std::vector<blocks::Square*>{};
}

std::vector<blocks::Square*> LevelManager::GetColumnSquare(int col) const {
  field::FieldBoard* f = field();
  return f ? f->GetColumnSquare(col, StripesStop(AdditionalSettings.get()))
           : std::vector<blocks::Square*>{};
}

std::vector<items::Item*> LevelManager::GetRow(const blocks::Square* square) const {
  field::FieldBoard* f = field();
  return f ? f->GetRow(square, StripesStop(AdditionalSettings.get())) : std::vector<items::Item*>{};
}

std::vector<items::Item*> LevelManager::GetColumn(const blocks::Square* square) const {
  field::FieldBoard* f = field();
  return f ? f->GetColumn(square, StripesStop(AdditionalSettings.get()))
           : std::vector<items::Item*>{};
}

std::vector<items::Item*> LevelManager::GetColumn(int col) const {
  field::FieldBoard* f = field();
  return f ? f->GetColumn(col) : std::vector<items::Item*>{};
}

std::vector<blocks::Square*> LevelManager::GetSquaresAroundSquare(
    const blocks::Square* square) const {
  field::FieldBoard* f = field();
  return f ? f->GetSquaresAroundSquare(square) : std::vector<blocks::Square*>{};
}

std::vector<items::Item*> LevelManager::GetItemsAround8(const blocks::Square* square) const {
  field::FieldBoard* f = field();
  return f ? f->GetItemsAround8(square) : std::vector<items::Item*>{};
}

std::vector<items::Item*> LevelManager::GetItemsAround9(const blocks::Square* square) const {
  if (field::FieldBoard* f = field()) return f->GetItemsAround9(square);
  return square ? std::vector<items::Item*>{square->item.get()} : std::vector<items::Item*>{};
}

void LevelManager::DestroyItemsAround(blocks::Square* square, items::Item* cause) {
  if (!square) return;
  // The blast belongs to the square's own field (the current one in play).
  field::FieldBoard* f = square->field.get();
  if (!f) f = field();
  if (f) f->DestroyItemsAround(square, cause);
}

void LevelManager::StripedShow(engine::SceneObject* obj, bool horizontal) {
  if (!obj || stripesEffect.empty()) return;
  engine::World& world = *gameObject()->world();
  // A pooled sweep gives itself back after its second; without a pool row, a copy of the
  // template is freed after one.
  engine::SceneObject* effect = nullptr;
  if (pool::ObjectPooler* pool = pool::ObjectPooler::Instance.get()) {
    const std::string::size_type slash = stripesEffect.rfind('/');
    effect = pool->GetPooledObject(
        slash == std::string::npos ? stripesEffect : stripesEffect.substr(slash + 1), this);
  }
  if (!effect) {
    engine::SceneObject* templ = engine::Resources::LoadTemplate(stripesEffect);
    if (!templ) return;
    effect = world.Instantiate(templ);
    world.Destroy(effect, 1.0f);
  }
  effect->transform().SetPosition(obj->transform().position());
  effect->transform().SetRotation(horizontal ? engine::Quat::Identity()
                                             : engine::Quat::Euler(0, 0, 90));
}

}  // namespace gumdrop::core
