#include "ai/AI.h"

#include <algorithm>

#include "blocks/Square.h"
#include "field/FieldBoard.h"
#include "items/Item.h"
#include "level/LevelState.h"
#include "matching/Combine.h"

namespace gumdrop::ai {

engine::Task AI::CheckPossibleCombines() {
  ++checksStarted;
  co_return;
}

items::Item* AI::TipItem() const {
  return tipItem.get();
}

void AI::SetTipItem(items::Item* item) {
  tipItem = item;
}

std::shared_ptr<matching::Combine> AI::GetMarmaladeCombines() const {
  const level::LevelState* lm = level::LevelState::THIS;
  const field::FieldBoard* f = lm ? lm->field() : nullptr;
  return f ? GetMarmaladeCombines(*f) : nullptr;
}

namespace {

// The square at `offset` (grid columns and rows) from `sq`, unless a restriction on `sq`'s side
// in that direction cuts the link.
blocks::Square* GetRelativeSquare(const field::FieldBoard& field, const blocks::Square* sq, int dc,
                                  int dr) {
  // Restrictions are kept in screen axes, where rows grow downwards.
  engine::Vec2 dir{static_cast<float>(dc), static_cast<float>(-dr)};
  if (dc == 0 || dr == 0)
    if (sq->IsDirectionRestricted(dir)) return nullptr;
  return field.GetSquare(sq->col + dc, sq->row + dr);
}

bool Accepts(const blocks::Square* s, int colour) {
  const items::Item* it = s ? s->item.get() : nullptr;
  if (!it || it->color() != colour || !it->Combinable) return false;
  if (level::LevelState::GetGameStatus() == level::GameState::Tutorial && !it->tutorialItem)
    return false;
  return true;
}

}  // namespace

std::shared_ptr<matching::Combine> AI::GetMarmaladeCombines(const field::FieldBoard& field) {
  const int cols = field.fieldData.maxCols, rows = field.fieldData.maxRows;
  // The block's cells from the target square: itself, left, up and up-left.
  constexpr int kOffsets[4][2] = {{-1, -1}, {0, -1}, {-1, 0}, {0, 0}};
  for (int colour = 0; colour < 6; ++colour)
    for (int col = 1; col < cols; ++col)
      for (int row = 1; row < rows; ++row) {
        const blocks::Square* t = field.GetSquare(col, row);
        if (!t) continue;
        std::vector<items::Item*> found;
        for (auto [dc, dr] : kOffsets) {
          const blocks::Square* s = GetRelativeSquare(field, t, dc, dr);
          if (!Accepts(s, colour)) break;
          found.push_back(s->item.get());
        }
        if (found.size() != 4) continue;
        auto c = std::make_shared<matching::Combine>();
        for (items::Item* it : found) c->items.emplace_back(it);
        c->color = colour;
        return c;
      }
  return nullptr;
}

}  // namespace gumdrop::ai
