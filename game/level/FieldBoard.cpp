/*
 * Serves lookups on a grid of squares held by reference and reports the field ready one frame
 * after CreateField. The list methods pass over entries whose square is gone, so their results can
 * be shorter than the grid and their positions don't map back to cells.
 */
#include "level/FieldBoard.h"

#include <algorithm>

#include "core/LevelManager.h"
#include "gumdrop/engine/Random.h"
#include "items/Item.h"

namespace gumdrop::level {

void FieldBoard::CreateField(items::IColorGenerator*) {
  created = true;
  StartTask(ReportReady());
}

engine::Task FieldBoard::ReportReady() {
  co_await engine::NextFrame{};
  if (core::LevelManager::THIS) core::LevelManager::THIS->SetGameStatus(GameState::WaitForPopup);
}

blocks::Square* FieldBoard::GetSquare(int col, int row, bool safe) const {
  int cols = fieldData.maxCols, rows = fieldData.maxRows;
  if (cols <= 0 || rows <= 0) return nullptr;
  if (safe) {
    // On a 9 x 9 field (12, -1) becomes (8, 0).
    col = std::clamp(col, 0, cols - 1);
    row = std::clamp(row, 0, rows - 1);
  } else if (col < 0 || row < 0 || col >= cols || row >= rows) {
    return nullptr;
  }
  // With 9 columns, (2, 3) is entry 29; an array shorter than the field's size gives null.
  size_t i = static_cast<size_t>(col + row * cols);
  return i < squaresArray.size() ? squaresArray[i].get() : nullptr;
}

std::vector<blocks::Square*> FieldBoard::GetSquares() const {
  std::vector<blocks::Square*> out;
  for (const auto& s : squaresArray)
    if (s) out.push_back(s.get());
  return out;
}

std::vector<items::Item*> FieldBoard::GetItems() const {
  std::vector<items::Item*> out;
  for (const auto& s : squaresArray)
    if (s && s->item) out.push_back(s->item.get());
  return out;
}

std::vector<items::Item*> FieldBoard::GetRandomItems(int count) const {
  std::vector<items::Item*> pool;
  for (items::Item* it : GetItems())
    if (it->currentType == ItemsTypes::NONE && it->nextType == ItemsTypes::NONE && !it->destroying)
      pool.push_back(it);
  std::vector<items::Item*> out;
  // Each drawn item leaves the pool, which keeps the results distinct. A count above the pool size
  // returns the whole pool in random order.
  while (count-- > 0 && !pool.empty()) {
    int i = engine::Random::Shared().Range(0, static_cast<int>(pool.size()));
    out.push_back(pool[static_cast<size_t>(i)]);
    pool.erase(pool.begin() + i);
  }
  return out;
}

}  // namespace gumdrop::level
