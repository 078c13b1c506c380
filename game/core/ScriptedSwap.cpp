#include "core/ScriptedSwap.h"

#include <cmath>
#include <cstdlib>

#include "ai/AI.h"
#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "items/Item.h"

namespace gumdrop::core {

bool ScriptedSwap(LevelManager& lm, const CellSwap& s) {
  field::FieldBoard* f = lm.field();
  if (!f || lm.gameStatus() != level::GameState::Playing || lm.DragBlocked() ||
      lm.findMatchesStarted)
    return false;
  if (std::abs(s.col1 - s.col2) + std::abs(s.row1 - s.row2) != 1) return false;
  blocks::Square* from = f->GetSquare(s.col1, s.row1);
  blocks::Square* to = f->GetSquare(s.col2, s.row2);
  items::Item* it = from ? from->item.get() : nullptr;
  if (!it || !to) return false;
  // The pointer moves from the item towards the neighbour; the drag step takes previous minus
  // current position.
  const engine::Vec3 a = from->transform().position(), b = to->transform().position();
  it->dragThis = true;
  auto [dragged, partner] = it->SwitchDirection({(a.x - b.x) * 0.5f, (a.y - b.y) * 0.5f, 0});
  items::Item::usedItem = dragged;
  items::Item::usedItemSecond = partner;
  it->dragThis = false;  // the release
  it->switchDirection = {};
  return partner != nullptr;
}

namespace {

items::Item* PlainAt(const field::FieldBoard& f, int col, int row) {
  blocks::Square* s = f.GetSquare(col, row);
  items::Item* it = s ? s->item.get() : nullptr;
  if (!it || it->currentType != level::ItemsTypes::NONE || !it->Combinable) return nullptr;
  return it;
}

// Would colour `c` at (col, row) line up three, with (skipCol, skipRow) holding colour `other`?
bool LinesUp(const field::FieldBoard& f, int col, int row, int c, int skipCol, int skipRow,
             int other) {
  auto colourAt = [&](int x, int y) {
    if (x == skipCol && y == skipRow) return other;
    items::Item* it = PlainAt(f, x, y);
    return it ? it->color() : -1;
  };
  int h = 1, v = 1;
  for (int x = col - 1; colourAt(x, row) == c; --x) ++h;
  for (int x = col + 1; colourAt(x, row) == c; ++x) ++h;
  for (int y = row - 1; colourAt(col, y) == c; --y) ++v;
  for (int y = row + 1; colourAt(col, y) == c; ++y) ++v;
  return h >= 3 || v >= 3;
}

}  // namespace

bool FindSimpleSwap(const field::FieldBoard& f, CellSwap& out) {
  const int cols = f.fieldData.maxCols, rows = f.fieldData.maxRows;
  const int dirs[2][2] = {{1, 0}, {0, 1}};
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      items::Item* a = PlainAt(f, col, row);
      if (!a) continue;
      for (auto& d : dirs) {
        int c2 = col + d[0], r2 = row + d[1];
        items::Item* b = PlainAt(f, c2, r2);
        if (!b || a->color() == b->color()) continue;
        if (LinesUp(f, c2, r2, a->color(), col, row, b->color()) ||
            LinesUp(f, col, row, b->color(), c2, r2, a->color())) {
          out = {col, row, c2, r2};
          return true;
        }
      }
    }
  return false;
}

bool FindHintSwap(const field::FieldBoard& f, CellSwap& out) {
  ai::AI* ai = ai::AI::THIS;
  if (!ai || !ai->FindMove(f)) return false;
  const items::Item* tip = ai->TipItem();
  const blocks::Square* from = tip ? tip->square.get() : nullptr;
  if (!from) return false;
  // The hint's direction is in screen axes (y up); rows grow downwards.
  const int dc = static_cast<int>(std::lround(ai->vDirection.x));
  const int dr = -static_cast<int>(std::lround(ai->vDirection.y));
  if (std::abs(dc) + std::abs(dr) != 1) return false;
  out = {from->col, from->row, from->col + dc, from->row + dr};
  return true;
}

}  // namespace gumdrop::core
