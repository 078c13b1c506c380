// Decides which bonus item a group of same-coloured items makes, and which of its cells form
// the bonus shape.
//
// The shapes come from the designers' drawings (ItemCombineBehaviour on the item templates
// under "Items"). Every drawing is turned into its orientations once, each cropped and given its
// base node; a decision then only builds the group's grid and compares. The first fitting
// orientation decides, in the order: priority, then drawing, then orientation.
//
// Grids hold cells at (column, row); a group grid is at least 6 × 6 and grows with the group (the
// rotation pivot is (3, 3)).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "level/Vocabulary.h"
#include "matching/ItemTemplate.h"
#include "matching/Matrix.h"

namespace gumdrop::system {
struct DebugSettings;
}

namespace gumdrop::field {
class FieldBoard;
}

namespace gumdrop::matching {

class ItemCombineBehaviour;
class Combine;
using CombinePtr = std::shared_ptr<Combine>;

class BonusItemCombiner {
 public:
  static constexpr int maxCols = 6;
  static constexpr int maxRows = 6;

  /// Loads the drawings from the templates under "Items".
  BonusItemCombiner();
  /// Uses the given drawings instead (tests, tools).
  explicit BonusItemCombiner(std::vector<const ItemCombineBehaviour*> behaviours);

  std::vector<TypeMatrix> bonusCombinesPatterns;
  std::shared_ptr<const system::DebugSettings> _debugSettings;
  int bonusCombineListCount = 0;

  void FillPatterns();

  std::vector<Matrix> RotatePatternMatrices(const std::vector<ItemTemplate>& matrix,
                                            level::ItemsTypes type) const;
  Matrix RotateMatrix(const std::vector<ItemTemplate>& matrix, engine::Vec2 pivot,
                      float angle) const;
  Matrix SimplifyArray(const std::vector<ItemTemplate>& array) const;
  static engine::Vec2 GetMinPosition(const std::vector<ItemTemplate>& array);
  static engine::Vec2 GetMaxPosition(const std::vector<ItemTemplate>& array);
  static engine::Vec2 GetBaseNode(const std::vector<ItemTemplate>& compare);
  /// The lists GetBaseNode works in, kept between searches so a search allocates nothing.
  struct BaseNodeScratch {
    std::vector<float> keys;
    std::vector<size_t> rowCells, colCells;  // the runs' cells, one run after another
    std::vector<std::pair<size_t, size_t>> rowRuns, colRuns;  // (first cell, length)
    std::vector<int> score;
  };
  static engine::Vec2 GetBaseNode(const std::vector<ItemTemplate>& compare, BaseNodeScratch& s);
  static ItemTemplate GetNewItemTemplate(int col, int row, bool empty);
  static int GetPositionArray(int col, int row) { return col + maxCols * row; }

  /// The bonus kind a group grid makes (NONE when no shape fits) and, in `foundItems`, the grid
  /// cells the fitting shape covers.
  level::ItemsTypes GetBonusCombine(const std::vector<ItemTemplate>& itemsFromField,
                                    std::vector<ItemTemplate>& foundItems,
                                    level::ItemsTypes prioritiseItem);
  bool IsCombineFound(const std::vector<ItemTemplate>& compare,
                      const std::vector<ItemTemplate>& pattern, const TypeMatrix& typePattern,
                      std::vector<level::ItemsTypes>& types,
                      std::vector<ItemTemplate>& foundItems) const;
  bool CompareMatrix(const std::vector<ItemTemplate>& compare,
                     const std::vector<ItemTemplate>& pattern,
                     std::vector<ItemTemplate>& foundItems) const;
  static std::vector<ItemTemplate> GetLinearMatrix(const std::vector<ItemTemplate>& pattern,
                                                   bool axisX);
  static level::ItemsTypes GetCombineType(level::ItemsTypes prioritiseItem,
                                          const std::vector<level::ItemsTypes>& types);

  /// A group as a grid from its top-left corner: 6 × 6, or larger when the group is, so that
  /// every member has its cell.
  std::vector<ItemTemplate> ConvertCombine(const Combine& combine) const;
  /// A same-coloured set anywhere on the field that holds a shape of the kind (any kind with
  /// NONE): a list of one group holding the shape's candies, its `nextType` set; empty when
  /// there is none.
  std::vector<CombinePtr> FindBonusCombine(const field::FieldBoard& field,
                                           level::ItemsTypes itemsTypes);
  /// Every place a shape of the given size can stand on the field (every window of that size,
  /// overlapping), each window's items grouped by colour.
  static std::vector<CombinePtr> SplitFieldSegments(const field::FieldBoard& field,
                                                    engine::Vec2 size);

  /// Debug dump of a grid ("x" occupied, "0" free); empty unless the debug flag is on or
  /// `showNow` is set.
  std::string Show2DArray(const std::vector<ItemTemplate>& array, const std::string& name,
                          bool showNow) const;
  static std::string GetItemBool(const std::vector<ItemTemplate>& array, int row, int col);

 private:
  // Lists the shape search fills again for every pattern it tries: kept, so that a search
  // allocates nothing once they have grown.
  struct Scratch {
    std::vector<ItemTemplate> pattern, placed, horizontal, vertical, run;
    std::vector<float> keys;
    std::vector<int> groupOf;
    BaseNodeScratch baseNode;
  };
  /// GetLinearMatrix into `best`, with `s`'s keys, groups and run.
  static void LinearRunInto(const std::vector<ItemTemplate>& pattern, bool axisX,
                            std::vector<ItemTemplate>& best, Scratch& s);
  mutable Scratch scratch_;
  void Build(const std::vector<const ItemCombineBehaviour*>& behaviours);
  static bool IsTwoDimensional(const std::vector<ItemTemplate>& cells);
  std::vector<const ItemCombineBehaviour*> LoadBehaviours() const;

  bool fromResources_ = true;
  std::vector<const ItemCombineBehaviour*> given_;
};

}  // namespace gumdrop::matching
