// Finds the groups of same-coloured items on a field and decides, for each, which items go and
// whether it leaves a bonus item.
//
// Three ways in: the region search around one item (after a swap or a landing), the full-field
// line scan (the clean-up of a new field, the tutorials' prediction) and the pattern-window
// search (the reshuffle of a field without moves). The bonus kind comes from the shape matcher.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "level/Vocabulary.h"
#include "matching/BonusItemCombiner.h"
#include "matching/Combine.h"

namespace gumdrop::items {
class Item;
}
namespace gumdrop::field {
class FieldBoard;
}
namespace gumdrop::blocks {
class Square;
}

namespace gumdrop::matching {

class CombineManager {
 public:
  using ItemMap = std::map<const items::Item*, CombinePtr>;

  CombineManager();
  explicit CombineManager(BonusItemCombiner combiner);

  std::vector<CombinePtr> foundCombines;
  std::vector<CombinePtr> tempCombinesPredict;  // cleared with each scan; nothing reads it
  ItemMap dic;
  level::ItemsTypes prioritiseItem = level::ItemsTypes::NONE;
  int maxCols = 0;
  int maxRows = 0;
  BonusItemCombiner bonusItemCombiner;
  std::function<void(const std::vector<CombinePtr>&)> onCombined;

  // Field scan.
  std::vector<CombinePtr> GetCombines(const field::FieldBoard& field, level::ItemsTypes prioritise);
  std::vector<CombinePtr> GetCombines(const field::FieldBoard& field,
                                      std::vector<CombinePtr>*& allFoundCombines,
                                      level::ItemsTypes prioritise);
  // Pattern-window search.
  std::vector<CombinePtr> GetCombines(const field::FieldBoard& field);
  std::vector<CombinePtr> FindBonusCombines(const field::FieldBoard& field);
  std::vector<std::vector<items::Item*>> GetCombinedItems(const field::FieldBoard& field,
                                                          bool setNextItemType);

  /// Acceptance shared by the scan and the region search: merges crossing lines, keeps each
  /// single line's bonus shape or dominant line, and joins overlapping results.
  std::vector<CombinePtr> CheckCombines(ItemMap& d, std::vector<CombinePtr>& found);

  static CombinePtr MergeCombines(CombineManager& m, const CombinePtr& comb1,
                                  const CombinePtr& comb2);
  level::ItemsTypes SetNextItemType(const Combine& combine,
                                    std::vector<ItemTemplate>& foundBonusCombine);
  static bool CheckColor(const items::Item* item, const items::Item* nextItem);
  static CombinePtr FindCombineInDic(const items::Item* item, const ItemMap& d);

 private:
  void InitializeCombineSearch(const field::FieldBoard& field, level::ItemsTypes prioritise);
  void PerformSearch(const field::FieldBoard& field, bool vChecking);
  void CheckMatches(items::Item* item, bool vChecking);
  CombinePtr FindCombine(items::Item* item, bool vChecking);
  void AddItemToCombine(const CombinePtr& combine, items::Item* item, ItemMap& d,
                        std::vector<CombinePtr>& found);
};

/// One step of the region search from `square` for colour `c`: its item joins `order` (and
/// `counted`) when it is of that colour, combinable and resting, then its neighbours are tried.
void FindMoreMatches(blocks::Square* square, int c, std::vector<items::Item*>& order,
                     std::set<const items::Item*>& counted);
/// The same-colour region around a square's item: every combinable, resting item of that colour
/// connected to it through neighbours; empty when it holds fewer than `matches` items.
std::vector<items::Item*> FindMatchesAround(
    blocks::Square& square, level::FindSeparating separating = level::FindSeparating::NONE,
    int matches = 3);
/// The accepted groups formed by the region around an item; counted into the controller's combo.
std::vector<CombinePtr> GetMatchesAround(items::Item& item);

}  // namespace gumdrop::matching
