/*
 * Turns the live field into a plain grid of cells, lists the swaps possible on that grid and
 * estimates what each would do at once. Board::Read and GoalNeeds::Read take the two snapshots,
 * AllSwaps offers the candidates from the first, and Preview weighs one candidate against both.
 * The game is only read here: Preview tries the swap on its own copy of the board. Cells are
 * stored row by row, at col + row * cols, in the board and in the flag arrays beside it.
 */
#include "Board.h"

#include <algorithm>

#include "blocks/Square.h"
#include "field/FieldBoard.h"
#include "items/Item.h"
#include "level/IGoalCounter.h"
#include "level/LevelData.h"

namespace gumdrop::sim {

using level::ItemsTypes;
using level::SquareTypes;

namespace {

// The type's number is its bit position in a 32-bit mask, so it must stay below 32. Preview can
// then compare a square's layers with the goals' block types by a single &.
uint32_t Bit(SquareTypes t) {
  return 1u << static_cast<uint32_t>(t);
}

bool IsBonus(ItemsTypes k) {
  return k == ItemsTypes::MULTICOLOR || k == ItemsTypes::MARMALADE || k == ItemsTypes::PACKAGE ||
         k == ItemsTypes::VERTICAL_STRIPED || k == ItemsTypes::HORIZONTAL_STRIPED;
}

}  // namespace

// Squares are copied in reading order. A hole keeps its default Cell, so at() gives a cell for it
// too, and callers must test hasItem rather than only the pointer.
Board Board::Read(const field::FieldBoard& f) {
  Board b;
  b.cols = f.fieldData.maxCols;
  b.rows = f.fieldData.maxRows;
  // A negative size would turn into a huge size_t, hence the floor at 0.
  b.cells.resize(static_cast<size_t>(std::max(0, b.cols * b.rows)));
  for (int row = 0; row < b.rows; ++row)
    for (int col = 0; col < b.cols; ++col) {
      Cell& c = b.cells[static_cast<size_t>(col + row * b.cols)];
      const blocks::Square* sq = f.GetSquare(col, row, true);
      if (!sq || sq->IsNone()) continue;
      c.present = true;
      for (const auto& layer : sq->subSquares)
        if (layer && layer->type != SquareTypes::EmptySquare && layer->type != SquareTypes::NONE) {
          c.layerTypes |= Bit(layer->type);
          // Jelly sets a flag and its type bit but is not counted in layers: a square with one
          // jelly layer and two others has jelly true and layers 2.
          if (layer->type == SquareTypes::JellyBlock)
            c.jelly = true;
          else
            ++c.layers;
        }
      c.hitBeside = sq->IsHaveDestroybleObstacle();
      // The field cuts both squares of a separator, so the left and top sides say it all.
      c.cutLeft = sq->IsDirectionRestricted(engine::Vec2::Left());
      c.cutUp = sq->IsDirectionRestricted(engine::Vec2::Up());
      const items::Item* it = sq->item.get();
      // An item that is falling or being destroyed counts as no item: the cell stays without
      // colour and cannot move, so no swap or line uses it. Its layers and separators are already
      // recorded above.
      if (!it || it->destroying || it->falling) continue;
      c.hasItem = true;
      c.kind = it->currentType;
      c.colour = it->color();
      c.combinable = it->Combinable;
      c.withBonus = it->CombinableWithBonus;
      // A swap takes one item out and puts another in, so the square must allow both.
      c.canMove = sq->CanGoOut() && sq->CanGoInto();
      c.matchable = it->Combinable && c.colour >= 0 && c.kind != ItemsTypes::MULTICOLOR &&
                    c.kind != ItemsTypes::INGREDIENT && c.kind != ItemsTypes::SPIRAL;
    }
  return b;
}

// Stars goals and goals already met are passed over, so they no longer pull the agents. The first
// test that fits a goal decides its kind: the collect action comes before the template, and the
// colour is tried last.
GoalNeeds GoalNeeds::Read(const level::LevelData& level) {
  GoalNeeds n;
  for (const auto& g : level.TargetCounters) {
    if (!g || g->IsTargetStars()) continue;
    const int left = g->GetCountForSquares(false);
    if (left <= 0) continue;
    const level::CollectingTypes action = g->targetLevel.collectAction;
    if (action == level::CollectingTypes::ReachBottom) {
      n.ingredients = true;
    } else if (action == level::CollectingTypes::Spread) {
      n.spreadJelly = true;
    } else if (g->targetTemplate.rfind("Blocks/", 0) == 0) {
      // Finding the prefix at position 0 marks a block goal; a template name that is no
      // SquareTypes value adds nothing.
      if (auto t = level::EnumParse<SquareTypes>(g->TemplateName())) n.blockTypes |= Bit(*t);
    } else if (g->color >= 0 && g->color < static_cast<int>(n.colour.size())) {
      // Goals for the same colour add up: 10 and 5 left give 15. Colours outside the array are
      // ignored.
      n.colour[static_cast<size_t>(g->color)] += left;
    }
  }
  return n;
}

// A null goal still gets an entry, 0, so that positions match the level's goals and two readings
// can be paired by index.
std::vector<int> GoalsLeft(const level::LevelData& level) {
  std::vector<int> left;
  for (const auto& g : level.TargetCounters)
    left.push_back(!g ? 0 : g->IsTargetStars() ? g->GetCount(false) : g->GetCountForSquares(false));
  return left;
}

// Looking only right and down lists each pair once: a full 3 × 3 board without separators gives 6
// + 6 = 12 swaps.
std::vector<core::CellSwap> AllSwaps(const Board& b) {
  std::vector<core::CellSwap> out;
  for (int row = 0; row < b.rows; ++row)
    for (int col = 0; col < b.cols; ++col) {
      const Cell* a = b.at(col, row);
      if (!a || !a->hasItem || !a->canMove) continue;
      const int d[2][2] = {{1, 0}, {0, 1}};
      for (const auto& s : d) {
        const Cell* n = b.at(col + s[0], row + s[1]);
        // No swap across a separator: the drag finds no partner there.
        const bool joined = s[0] ? b.JoinedRight(col, row) : b.JoinedDown(col, row);
        if (n && n->hasItem && n->canMove && joined)
          out.push_back({col, row, col + s[0], row + s[1]});
      }
    }
  return out;
}

// Swaps the items on a copy, marks the cells of the lines this makes, counts what those cells hit,
// and last looks at bonus pairs. A swap that cannot be made returns the default preview, with
// accepted false.
SwapPreview Preview(const Board& board, const core::CellSwap& s, const GoalNeeds& needs) {
  SwapPreview p;
  const Cell* a = board.at(s.col1, s.row1);
  const Cell* b = board.at(s.col2, s.row2);
  if (!a || !b || !a->hasItem || !b->hasItem || !a->canMove || !b->canMove) return p;
  auto both = [&](ItemsTypes x, ItemsTypes y) {
    return (a->kind == x && b->kind == y) || (a->kind == y && b->kind == x);
  };
  // This has to come first, because the multicolour test further down accepts a pair when just one
  // of the two is combinable.
  if (both(ItemsTypes::MULTICOLOR, ItemsTypes::INGREDIENT) ||
      both(ItemsTypes::MULTICOLOR, ItemsTypes::SPIRAL))
    return p;

  // The board after the swap, colours and kinds only.
  Board after = board;
  // Only what belongs to the item changes places. Layers, jelly and separators stay with the
  // square, and hasItem and canMove are already true on both sides.
  auto& ca = after.cells[static_cast<size_t>(s.col1 + s.row1 * board.cols)];
  auto& cb = after.cells[static_cast<size_t>(s.col2 + s.row2 * board.cols)];
  std::swap(ca.colour, cb.colour);
  std::swap(ca.kind, cb.kind);
  std::swap(ca.matchable, cb.matchable);
  std::swap(ca.combinable, cb.combinable);
  std::swap(ca.withBonus, cb.withBonus);

  const int cols = board.cols, rows = board.rows;
  // A flag per cell, so a candy where two lines cross is counted once.
  std::vector<char> inLine(after.cells.size(), 0);
  auto colourAt = [&](int col, int row) {
    const Cell* c = after.at(col, row);
    return c && c->hasItem && c->matchable ? c->colour : -1;
  };
  // Lines through either swapped cell, and 2 × 2 blocks holding one.
  const int px[2] = {s.col1, s.col2}, py[2] = {s.row1, s.row2};
  for (int i = 0; i < 2; ++i) {
    const int col = px[i], row = py[i];
    const int c = colourAt(col, row);
    if (c < 0) continue;
    // The ends are inclusive: a candy at column 3 with its colour at 1, 2 and 4 gives l = 1, r = 4
    // and h = 4. The joined test is false off the board, which stops the growth at the edge.
    int l = col, r = col, u = row, d = row;
    while (after.JoinedRight(l - 1, row) && colourAt(l - 1, row) == c) --l;
    while (after.JoinedRight(r, row) && colourAt(r + 1, row) == c) ++r;
    while (after.JoinedDown(col, u - 1) && colourAt(col, u - 1) == c) --u;
    while (after.JoinedDown(col, d) && colourAt(col, d + 1) == c) ++d;
    const int h = r - l + 1, v = d - u + 1;
    if (h >= 3)
      for (int x = l; x <= r; ++x) inLine[static_cast<size_t>(x + row * cols)] = 1;
    if (v >= 3)
      for (int y = u; y <= d; ++y) inLine[static_cast<size_t>(col + y * cols)] = 1;
    // Only the best shape through this cell counts: a row of 5 crossed by a column of 3 adds 3,
    // not 5.
    if (h >= 5 || v >= 5)
      p.bonusMade += 3;
    else if (h >= 3 && v >= 3)
      p.bonusMade += 2;
    else if (h == 4 || v == 4)
      p.bonusMade += 1;
    // The cell can be any corner of a 2 × 2 block, so four blocks are tried, each needing all four
    // inner borders open.
    for (int dx = -1; dx <= 0; ++dx)
      for (int dy = -1; dy <= 0; ++dy) {
        const int x0 = col + dx, y0 = row + dy;
        const bool joined = after.JoinedRight(x0, y0) && after.JoinedRight(x0, y0 + 1) &&
                            after.JoinedDown(x0, y0) && after.JoinedDown(x0 + 1, y0);
        if (joined && colourAt(x0, y0) == c && colourAt(x0 + 1, y0) == c &&
            colourAt(x0, y0 + 1) == c && colourAt(x0 + 1, y0 + 1) == c) {
          if (h < 3 && v < 3) p.bonusMade += 1;  // the 2 × 2 block leaves a marmalade
          for (int x = x0; x <= x0 + 1; ++x)
            for (int y = y0; y <= y0 + 1; ++y) inLine[static_cast<size_t>(x + y * cols)] = 1;
        }
      }
  }

  // A block beside several cells of a line loses one layer in this estimate, so it is counted at
  // the first touch only.
  std::vector<char> hitSide(after.cells.size(), 0);
  bool touchesJelly = false;
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      if (!inLine[static_cast<size_t>(col + row * cols)]) continue;
      const Cell& c = after.cells[static_cast<size_t>(col + row * cols)];
      ++p.matched;
      // Each candy of a wanted colour counts, even past the need: with 1 left to collect, a line
      // of 3 adds 3.
      if (c.colour >= 0 && c.colour < static_cast<int>(needs.colour.size()) &&
          needs.colour[static_cast<size_t>(c.colour)] > 0)
        ++p.goalItems;
      p.blockersHit += c.layers;
      if (c.layerTypes & needs.blockTypes) p.goalItems += 1;
      touchesJelly |= c.jelly;
      if (needs.ingredients) {
        const Cell* above = after.at(col, row - 1);
        if (above && above->kind == ItemsTypes::INGREDIENT) p.goalItems += 2;
      }
      const int n[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& d : n) {
        const Cell* o = after.at(col + d[0], row + d[1]);
        if (!o || !o->hitBeside) continue;
        char& seen = hitSide[static_cast<size_t>(col + d[0] + (row + d[1]) * cols)];
        if (seen) continue;
        seen = 1;
        ++p.blockersHit;
        if (o->layerTypes & needs.blockTypes) p.goalItems += 1;
      }
    }
  // This waits until all lines are known, as one jelly cell is enough: a line of 4 with 1 cell on
  // jelly adds 3.
  if (needs.spreadJelly && touchesJelly)
    for (int i = 0; i < static_cast<int>(after.cells.size()); ++i)
      if (inLine[static_cast<size_t>(i)] && !after.cells[static_cast<size_t>(i)].jelly)
        p.goalItems += 1;

  // Bonus items swapped together go off without a line.
  const bool anyMulti = a->kind == ItemsTypes::MULTICOLOR || b->kind == ItemsTypes::MULTICOLOR;
  // a and b point into the board before the swap. With a multicolour item one combinable side is
  // enough; two other bonus items need both.
  if (anyMulti) {
    p.bonusPair = (a->combinable || b->combinable);
  } else if (IsBonus(a->kind) && IsBonus(b->kind)) {
    p.bonusPair = a->combinable && b->combinable;
  }
  if (!p.matched && (IsBonus(a->kind) || IsBonus(b->kind)) && (!a->withBonus || !b->withBonus))
    p.bonusPair = false;
  // The truth values add as numbers: two striped items give 2, a multicolour with a plain candy 1
  // + 2 = 3, and two multicolours 4.
  if (p.bonusPair) p.bonusMade += IsBonus(a->kind) + IsBonus(b->kind) + 2 * anyMulti;
  p.accepted = p.matched > 0 || p.bonusPair;
  return p;
}

}  // namespace gumdrop::sim
