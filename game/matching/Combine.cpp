/*
 * Keeps a group's members together with its width and height counters. Items added one at a time
 * are compared with the last member only, so those counters hold when the caller walks along a
 * line. ConvertToCombine instead recounts from the members' squares, whatever order they came in.
 */
#include "matching/Combine.h"

#include <algorithm>
#include <map>

#include "blocks/Square.h"
#include "items/Item.h"

namespace gumdrop::matching {

namespace {
engine::Vec2 CellOf(const items::Item* item) {
  const blocks::Square* s = item ? item->square.get() : nullptr;
  return s ? engine::Vec2{static_cast<float>(s->col), static_cast<float>(s->row)}
           : engine::Vec2{-1, -1};
}
}  // namespace

items::Item* Combine::PreviousItem() const {
  return items.empty() ? nullptr : items.back().get();
}

bool Combine::CompareColumns(const items::Item* item) const {
  if (items.empty()) return true;
  const items::Item* prev = PreviousItem();
  return !prev || CellOf(prev).x != CellOf(item).x;
}

bool Combine::CompareRows(const items::Item* item) const {
  if (items.empty()) return true;
  const items::Item* prev = PreviousItem();
  return !prev || CellOf(prev).y != CellOf(item).y;
}

void Combine::SetAddingItem(items::Item* item) {
  addingItem = item;
  if (!item) return;
  color = item->color();
  engine::Vec2 cell = CellOf(item);
  if (CompareColumns(item)) {
    // A step within the same row lengthens the run, a step into another row starts again at 1; the
    // initial -1 means there is no row yet.
    if (latestItemPositionH.y <= -1 || latestItemPositionH.y == cell.y)
      ++hCount;
    else
      hCount = 1;
    latestItemPositionH = cell;
  } else if (CompareRows(item)) {
    if (latestItemPositionV.x <= -1 || latestItemPositionV.x == cell.x)
      ++vCount;
    else
      vCount = 1;
    latestItemPositionV = cell;
  }
  // A single item is also one row high. Without this a column of three would count 0, 1, 2 instead
  // of 1, 2, 3 and miss the test for three in line.
  if (hCount > 0 && vCount == 0) vCount = 1;
  items.emplace_back(item);
  itemPositions.push_back(cell);
}

Combine& Combine::ConvertToCombine(const std::vector<items::Item*>* list) {
  if (!list) return *this;
  for (items::Item* it : *list) SetAddingItem(it);
  CorrectCombine();
  return *this;
}

void Combine::CorrectCombine() {
  std::map<int, int> perColumn, perRow;
  for (const auto& r : items) {
    if (!r) continue;
    engine::Vec2 c = CellOf(r.get());
    ++perColumn[static_cast<int>(c.x)];
    ++perRow[static_cast<int>(c.y)];
  }
  hCount = static_cast<int>(perColumn.size());
  vCount = static_cast<int>(perRow.size());
  // Equal sides can come from scattered cells, so the fullest row and column decide instead:
  // (0,0), (1,1), (2,2) first gives 3 and 3, then 1 and 1.
  if (hCount == vCount && hCount > 0) {
    int longestRow = 0, longestColumn = 0;
    for (auto& [row, n] : perRow) longestRow = std::max(longestRow, n);
    for (auto& [col, n] : perColumn) longestColumn = std::max(longestColumn, n);
    hCount = longestRow;
    vCount = longestColumn;
  }
}

bool Combine::Contains(const items::Item* item) const {
  return std::any_of(items.begin(), items.end(), [&](const auto& r) { return r.get() == item; });
}

std::vector<items::Item*> Combine::Items() const {
  std::vector<items::Item*> out;
  for (const auto& r : items)
    if (r) out.push_back(r.get());
  return out;
}

}  // namespace gumdrop::matching
