// The designers' drawings of the shapes that make a bonus item, carried on item templates.
//
// Each entry of `matrix` is one 5 × 5 drawing; in a template it is written as five rows of five
// characters, "x" for a cell of the shape and "." for an empty one:
//
//   { "type": "ItemCombineBehaviour", "itemType": 3, "priority": 2,
//     "matrix": [ [ "xxx..", "..x..", "..x..", ".....", "....." ] ] }
//
// Shapes with a lower `priority` are tried first.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gumdrop/engine/Component.h"
#include "items/IItemGroup.h"
#include "level/Vocabulary.h"
#include "matching/ItemTemplate.h"

namespace gumdrop::matching {

class ItemCombineBehaviour : public engine::Component, public items::IBonusShape {
  GUMDROP_COMPONENT(ItemCombineBehaviour)
 public:
  static constexpr int maxCols = 5;
  static constexpr int maxRows = 5;

  struct ItemTemplates {
    std::array<ItemTemplate, maxCols * maxRows> items;  // cell (col, row) at col + 5 · row
  };

  level::ItemsTypes itemType = level::ItemsTypes::NONE;
  int priority = 0;
  std::vector<ItemTemplates> matrix;

  int BonusPriority() const override { return priority; }
  static int GetPositionArray(int col, int row) { return col + maxCols * row; }
  /// A drawing from five rows of five "x"/"." characters; a failure naming the fault when
  /// malformed.
  static engine::Status Parse(const std::vector<std::string>& rows, ItemTemplates& out);
  bool HasOccupiedCellInEveryDrawing() const;

  // Editing (the level editor's): a new empty drawing, removing the last one, a first empty one.
  void AddItem();
  void RemoveItem();
  void Init();
  ItemTemplate GetItemTemplate(int col, int row, size_t currentMatrix);

  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;
};

}  // namespace gumdrop::matching
