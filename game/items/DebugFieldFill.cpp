/*
 * Goes through the level's fields every frame and fills those that have squares and are not yet in
 * filled_, so a field is filled once until the map is shown or the level is gone, which empties
 * that list. Fill does the work for one field: it takes items from the pool, ties item and square
 * to each other and colours the item.
 */
#include "items/DebugFieldFill.h"

#include <algorithm>
#include <cstdlib>

#include "blocks/IField.h"
#include "blocks/Square.h"
#include "gumdrop/engine/SceneObject.h"
#include "items/ColorGenerator.h"
#include "items/Item.h"
#include "level/LevelState.h"
#include "pool/ObjectPooler.h"

namespace gumdrop::items {

bool DebugFieldFill::Wanted() {
  const char* v = std::getenv("GUMDROP_FILL_FIELDS");
  return v && *v && std::string(v) != "0";
}

void DebugFieldFill::Update() {
  const level::LevelState* lm = level::LevelState::THIS;
  if (!lm || lm->gameStatus() == level::GameState::Map) {
    filled_.clear();
    return;
  }
  std::erase_if(filled_,
                [](const engine::Ref<field::FieldBoard>& f) { return !blocks::BoardOf(f); });
  for (const auto& ref : lm->fieldBoards) {
    blocks::IFieldBoard* f = blocks::BoardOf(ref);
    // A field without squares is not recorded, so it is tried again on the next frame.
    if (!f || f->GetSquares().empty()) continue;
    if (std::any_of(filled_.begin(), filled_.end(), [&ref](const auto& r) { return r == ref; }))
      continue;
    Fill(ref);
    filled_.push_back(ref);
  }
}

int DebugFieldFill::Fill(const engine::Ref<field::FieldBoard>& field) {
  pool::ObjectPooler* pool = pool::ObjectPooler::Instance.get();
  blocks::IFieldBoard* board = blocks::BoardOf(field);
  if (!pool || !board) return 0;
  ColorGenerator colours;
  int placed = 0;
  for (blocks::Square* sq : board->GetSquares()) {
    if (!sq || sq->IsNone() || !sq->CanGoInto() || sq->item) continue;
    engine::SceneObject* obj = pool->GetPooledObject("Item", sq);
    Item* it = obj ? obj->GetComponent<Item>() : nullptr;
    // One failed request ends the filling; squares done so far keep their items and are counted.
    if (!it) break;
    // As item generation will place them: a little in front of the square, at candy size.
    obj->transform().localScale = {0.42f, 0.42f, 1};
    engine::Vec3 p = sq->transform().position();
    obj->transform().SetPosition({p.x, p.y, p.z - 0.2f});
    // The item knows its square and field before it is coloured and before the square takes it.
    it->square = sq;
    it->field = field;
    it->GenColor(&colours);
    sq->SetItem(it);
    ++placed;
  }
  return placed;
}

}  // namespace gumdrop::items
