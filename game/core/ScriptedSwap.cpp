/*
 * Makes a neighbour swap on the field in play without a finger, and picks which swap to make.
 * ScriptedSwap acts on the live field; the finders take a field as const and write a CellSwap that
 * ScriptedSwap can carry out. FindSimpleSwap stops at the first plain match, FindSpreadSwap scores
 * candidates and keeps the best, and FindHintSwap turns the move finder's hint into cells. A
 * finder that returns false leaves `out` untouched.
 */
#include "core/ScriptedSwap.h"

#include <algorithm>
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
  // The column and row distances must add up to exactly 1: a diagonal gives 2, the same cell 0,
  // and both are refused.
  if (std::abs(s.col1 - s.col2) + std::abs(s.row1 - s.row2) != 1) return false;
  blocks::Square* from = f->GetSquare(s.col1, s.row1);
  blocks::Square* to = f->GetSquare(s.col2, s.row2);
  items::Item* it = from ? from->item.get() : nullptr;
  if (!it || !to) return false;
  // The pointer moves from the item towards the neighbour; the drag step takes previous minus
  // current position.
  const engine::Vec3 a = from->transform().position(), b = to->transform().position();
  it->dragThis = true;
  // Half the way between the squares sets the direction: a neighbour 1.2 to the right gives a
  // delta of (-0.6, 0).
  auto [dragged, partner] = it->SwitchDirection({(a.x - b.x) * 0.5f, (a.y - b.y) * 0.5f, 0});
  items::Item::usedItem = dragged;
  items::Item::usedItemSecond = partner;
  it->dragThis = false;  // the release
  it->switchDirection = {};
  // Without a partner no swap came about, but the drag state above is reset either way.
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
  // The skipped cell reports the colour that moves into it, so the swap is judged without touching
  // the field; -1 ends a run.
  auto colourAt = [&](int x, int y) {
    if (x == skipCol && y == skipRow) return other;
    items::Item* it = PlainAt(f, x, y);
    return it ? it->color() : -1;
  };
  // Each count starts at 1 for the cell itself. Two matches to the left make h 3, a line; one
  // match across and one down leave both at 2, no line.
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
  // Right and down are enough: the pairs to the left and above were tried from the other cell.
  const int dirs[2][2] = {{1, 0}, {0, 1}};
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      items::Item* a = PlainAt(f, col, row);
      if (!a) continue;
      for (auto& d : dirs) {
        int c2 = col + d[0], r2 = row + d[1];
        items::Item* b = PlainAt(f, c2, r2);
        if (!b || a->color() == b->color()) continue;
        // Either item may complete a line on its new cell, so both ends are tested, each with the
        // colour the other cell will hold.
        if (LinesUp(f, c2, r2, a->color(), col, row, b->color()) ||
            LinesUp(f, col, row, b->color(), c2, r2, a->color())) {
          out = {col, row, c2, r2};
          return true;
        }
      }
    }
  return false;
}

namespace {

using level::ItemsTypes;

bool HasJelly(const blocks::Square* s) {
  return s && s->IsTypeExist(level::SquareTypes::JellyBlock);
}

// Works by exclusion: a newly added item type counts as a bonus until it is listed here.
bool IsBonus(const items::Item& it) {
  return it.currentType != ItemsTypes::NONE && it.currentType != ItemsTypes::INGREDIENT &&
         it.currentType != ItemsTypes::SPIRAL && it.currentType != ItemsTypes::TimeBomb;
}

// Directions come in pairs, 0 and 1 across, 2 and 3 up and down, so axis * 2 + side in LinesWorth
// covers both sides of an axis.
blocks::Square* Step(const blocks::Square* s, int dir) {
  switch (dir) {
    case 0:
      return s->GetNeighborLeft();
    case 1:
      return s->GetNeighborRight();
    case 2:
      return s->GetNeighborTop();
    default:
      return s->GetNeighborBottom();
  }
}

// The field as it would be after swapping the items of squares a and b: the colour a plain
// candy would show on `s`, -1 for anything else.
struct Swapped {
  const blocks::Square* a;
  const blocks::Square* b;
  int colourA, colourB;  // the colours now on a and b
  int ColourOn(const blocks::Square* s) const {
    if (s == a) return colourB;
    if (s == b) return colourA;
    items::Item* it = s ? s->item.get() : nullptr;
    if (!it || it->currentType != ItemsTypes::NONE || !it->Combinable) return -1;
    return it->color();
  }
};

// What the lines through `s` (holding colour c after the swap) are worth: every bare square of
// a line touching jelly is worth ten, each candy of a line one, a line of four or more eight.
int LinesWorth(const Swapped& sw, const blocks::Square* s, int c) {
  int worth = 0;
  for (int axis = 0; axis < 2; ++axis) {
    std::vector<const blocks::Square*> line{s};
    for (int side = 0; side < 2; ++side)
      for (const blocks::Square* n = Step(s, axis * 2 + side); n && sw.ColourOn(n) == c;
           n = Step(n, axis * 2 + side))
        line.push_back(n);
    if (line.size() < 3) continue;
    bool jelly = false;
    int bare = 0;
    for (const blocks::Square* q : line) {
      if (HasJelly(q))
        jelly = true;
      else if (q->type == level::SquareTypes::EmptySquare)
        ++bare;
    }
    // Four in line with one jelly and three bare squares give 30 + 4 + 8 = 42; without jelly the
    // same line gives 12.
    worth += (jelly ? bare * 10 : 0) + static_cast<int>(line.size()) + (line.size() >= 4 ? 8 : 0);
  }
  return worth;
}

}  // namespace

bool FindSpreadSwap(const field::FieldBoard& f, CellSwap& out, const std::vector<CellSwap>& skip) {
  const int cols = f.fieldData.maxCols, rows = f.fieldData.maxRows;
  // Starting at 0 with a strict comparison below drops worthless swaps and keeps the first of
  // equals.
  int best = 0;
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      blocks::Square* from = f.GetSquare(col, row);
      items::Item* a = from ? from->item.get() : nullptr;
      if (!a) continue;
      for (blocks::Square* to : {from->GetNeighborRight(), from->GetNeighborBottom()}) {
        items::Item* b = to ? to->item.get() : nullptr;
        if (!b) continue;
        int worth = 0;
        // A multicolour item is a bonus too, so this test must come before the next for such a
        // pair to score 60 rather than 40.
        if (IsBonus(*a) && IsBonus(*b)) {
          worth = 60;
        } else if (a->currentType == ItemsTypes::MULTICOLOR ||
                   b->currentType == ItemsTypes::MULTICOLOR) {
          worth = 40;
        } else if (a->currentType == ItemsTypes::NONE && b->currentType == ItemsTypes::NONE) {
          if (!a->Combinable || !b->Combinable || a->color() == b->color()) continue;
          const Swapped sw{from, to, a->color(), b->color()};
          worth = LinesWorth(sw, to, a->color()) + LinesWorth(sw, from, b->color());
        }
        // An entry in `skip` matches only in this order, the left or upper cell first.
        const CellSwap swap{col, row, to->col, to->row};
        if (worth > best && std::find(skip.begin(), skip.end(), swap) == skip.end()) {
          best = worth;
          out = swap;
        }
      }
    }
  return best > 0;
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
  // A direction that rounds to no step or to a diagonal is no swap. (0, 1) becomes dr = -1, the
  // row above.
  if (std::abs(dc) + std::abs(dr) != 1) return false;
  out = {from->col, from->row, from->col + dc, from->row + dr};
  return true;
}

}  // namespace gumdrop::core
