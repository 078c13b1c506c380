// One field (sub-level) of a level: a grid of squares built from a FieldData.
//
// Placeholder: the level controller creates one per FieldData, places it and asks it to build
// itself. This stand-in keeps the grid of squares it is given and, when asked to build, reports
// itself ready one frame later (the state becomes WaitForPopup), as a real field does once its
// clean-up of ready-made matches ends. The field issue replaces it with the real construction.
#pragma once

#include <vector>

#include "blocks/Square.h"
#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Task.h"
#include "level/FieldData.h"

namespace gumdrop::items {
class IColorGenerator;
class Item;
}  // namespace gumdrop::items

namespace gumdrop::level {

class FieldBoard : public engine::Component {
  GUMDROP_COMPONENT(FieldBoard)
 public:
  FieldData fieldData;
  std::vector<engine::Ref<blocks::Square>> squaresArray;  // entry col + row * maxCols
  bool created = false;

  void CreateField(items::IColorGenerator* colorGenerator);
  /// The square at (col, row); with `safe` the coordinates are clamped into the field.
  blocks::Square* GetSquare(int col, int row, bool safe = false) const;
  std::vector<blocks::Square*> GetSquares() const;
  std::vector<items::Item*> GetItems() const;
  /// Up to `count` distinct plain items, drawn with the shared random generator.
  std::vector<items::Item*> GetRandomItems(int count) const;

 private:
  engine::Task ReportReady();
};

}  // namespace gumdrop::level
