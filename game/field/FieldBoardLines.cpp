// FieldBoard: whole rows and columns of the field, as the striped candies and the boosters take
// them.
#include "field/FieldBoard.h"

#include <vector>

namespace gumdrop::field {

using level::SquareTypes;

namespace {
bool StopsStripes(const blocks::Square* s, bool stopAtUndestroyable) {
  return s && s->type == SquareTypes::UndestrBlock && stopAtUndestroyable;
}
}  // namespace

std::vector<blocks::Square*> FieldBoard::GetRowSquare(int row, bool stopAtUndestroyable) const {
  std::vector<blocks::Square*> out;
  for (int col = 0; col < fieldData.maxCols; ++col) {
    blocks::Square* s = GetSquare(col, row, true);
    if (StopsStripes(s, stopAtUndestroyable)) break;
    if (s && !s->IsNone()) out.push_back(s);
  }
  return out;
}

std::vector<blocks::Square*> FieldBoard::GetColumnSquare(int col, bool stopAtUndestroyable) const {
  std::vector<blocks::Square*> out;
  for (int row = 0; row < fieldData.maxRows; ++row) {
    blocks::Square* s = GetSquare(col, row, true);
    if (StopsStripes(s, stopAtUndestroyable)) break;
    if (s && !s->IsNone()) out.push_back(s);
  }
  return out;
}

std::vector<items::Item*> FieldBoard::GetRow(const blocks::Square* square,
                                             bool stopAtUndestroyable) const {
  std::vector<items::Item*> out;
  if (!square) return out;
  for (int col = square->col; col < fieldData.maxCols; ++col) {
    blocks::Square* s = GetSquare(col, square->row, true);
    if (StopsStripes(s, stopAtUndestroyable)) break;
    if (s && s->item) out.push_back(s->item.get());
  }
  for (int col = square->col; col >= 0; --col) {
    blocks::Square* s = GetSquare(col, square->row, true);
    if (StopsStripes(s, stopAtUndestroyable)) break;
    if (s && s->item) out.push_back(s->item.get());
  }
  return out;
}

std::vector<items::Item*> FieldBoard::GetColumn(const blocks::Square* square,
                                                bool stopAtUndestroyable) const {
  std::vector<items::Item*> out;
  if (!square) return out;
  for (int row = square->row; row < fieldData.maxRows; ++row) {
    blocks::Square* s = GetSquare(square->col, row, true);
    if (StopsStripes(s, stopAtUndestroyable)) break;
    if (s && s->item) out.push_back(s->item.get());
  }
  for (int row = square->row; row >= 0; --row) {
    blocks::Square* s = GetSquare(square->col, row, true);
    if (StopsStripes(s, stopAtUndestroyable)) break;
    if (s && s->item) out.push_back(s->item.get());
  }
  return out;
}

std::vector<items::Item*> FieldBoard::GetColumn(int col) const {
  std::vector<items::Item*> out;
  for (int row = 0; row < fieldData.maxRows; ++row) {
    blocks::Square* s = GetSquare(col, row, true);
    if (s && s->item) out.push_back(s->item.get());
  }
  return out;
}

}  // namespace gumdrop::field
