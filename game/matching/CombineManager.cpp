/*
 * Finds groups of same-coloured items on a field and decides which bonus item each makes. A scan
 * clears the shared state, walks the rows and then the columns, and collects runs in foundCombines
 * while dic maps each scanned item to its latest run. CheckCombines then joins crossing lines,
 * narrows single lines to a bonus shape or their longest line, and folds together groups that
 * share an item. The one-argument GetCombines and GetCombinedItems skip the scan and ask
 * bonusItemCombiner for shapes directly.
 */
#include "matching/CombineManager.h"

#include <algorithm>
#include <set>

#include "blocks/Square.h"
#include "field/FieldBoard.h"
#include "gumdrop/engine/Random.h"
#include "items/Item.h"
#include "level/LevelState.h"

namespace gumdrop::matching {

using items::Item;
using level::ItemsTypes;

CombineManager::CombineManager() = default;
CombineManager::CombineManager(BonusItemCombiner combiner)
    : bonusItemCombiner(std::move(combiner)) {}

// --- region search ---

void FindMoreMatches(blocks::Square* square, int c, std::vector<Item*>& order,
                     std::set<const Item*>& counted) {
  if (square) square->FindMoreMatches(c, order, counted, level::FindSeparating::NONE);
}

std::vector<Item*> FindMatchesAround(blocks::Square& square, level::FindSeparating separating,
                                     int matches) {
  return square.FindMatchesAround(separating, matches);
}

// Judges the region around one item as a single ready-made group, so no crossing lines are merged
// and at most one group comes back. An item without a square, or no current level, gives an empty
// list and leaves the combo alone.
std::vector<CombinePtr> GetMatchesAround(Item& item) {
  std::vector<CombinePtr> out;
  level::LevelState* lm = level::LevelState::THIS;
  blocks::Square* sq = item.square.get();
  if (!sq || !lm) return out;
  std::vector<Item*> region = FindMatchesAround(*sq, level::FindSeparating::NONE, 3);
  auto combine = std::make_shared<Combine>();
  combine->ConvertToCombine(&region);
  CombineManager::ItemMap d;
  for (Item* it : combine->Items()) d[it] = combine;
  std::vector<CombinePtr> found{combine};
  out = lm->GetCombineManager().CheckCombines(d, found);
  lm->combo += static_cast<int>(out.size());
  return out;
}

// --- field scan ---

void CombineManager::InitializeCombineSearch(const field::FieldBoard& field,
                                             ItemsTypes prioritise) {
  prioritiseItem = prioritise;
  maxCols = field.fieldData.maxCols;
  maxRows = field.fieldData.maxRows;
  // A dic entry left from the last scan would let an item join a run that no longer stands on the
  // field.
  foundCombines.clear();
  tempCombinesPredict.clear();
  dic.clear();
}

std::vector<CombinePtr> CombineManager::GetCombines(const field::FieldBoard& field,
                                                    ItemsTypes prioritise) {
  std::vector<CombinePtr>* all = nullptr;
  return GetCombines(field, all, prioritise);
}

std::vector<CombinePtr> CombineManager::GetCombines(const field::FieldBoard& field,
                                                    std::vector<CombinePtr>*& allFoundCombines,
                                                    ItemsTypes prioritise) {
  InitializeCombineSearch(field, prioritise);
  PerformSearch(field, false);
  // The column pass must come second. It gives each item a new entry in dic, so afterwards dic
  // leads to the column run while foundCombines still holds the row runs; CheckCombines finds
  // crossings from that difference.
  PerformSearch(field, true);
  allFoundCombines = &foundCombines;
  return CheckCombines(dic, foundCombines);
}

void CombineManager::PerformSearch(const field::FieldBoard& field, bool vChecking) {
  // The inner loop follows the run being sought, so the left or upper neighbour has just been
  // handled and its run can be continued.
  int outer = vChecking ? maxCols : maxRows, inner = vChecking ? maxRows : maxCols;
  for (int a = 0; a < outer; ++a)
    for (int b = 0; b < inner; ++b) {
      int col = vChecking ? a : b, row = vChecking ? b : a;
      blocks::Square* s = field.GetSquare(col, row);
      if (!s || !s->item) continue;
      Item* item = s->item.get();
      if (item->falling || item->destroying) continue;
      CheckMatches(item, vChecking);
    }
}

void CombineManager::CheckMatches(Item* item, bool vChecking) {
  if (item->destroying || item->falling) return;
  CombinePtr combine = FindCombine(item, vChecking);
  AddItemToCombine(combine, item, dic, foundCombines);
}

CombinePtr CombineManager::FindCombine(Item* item, bool vChecking) {
  Item* neighbour = vChecking ? item->GetTopItem() : item->GetLeftItem();
  // A matching neighbour passes on its run. In the column pass the top item of a run has none, so
  // it opens a new group rather than extending its row group.
  if (CheckColor(item, neighbour)) return FindCombineInDic(neighbour, dic);
  return std::make_shared<Combine>();
}

// An unmapped item yields an empty group that is not stored in the map; its counters are 0, so
// CheckCombines passes over it.
CombinePtr CombineManager::FindCombineInDic(const Item* item, const ItemMap& d) {
  auto it = d.find(item);
  return it != d.end() ? it->second : std::make_shared<Combine>();
}

bool CombineManager::CheckColor(const Item* item, const Item* nextItem) {
  return nextItem && item && item->Combinable && nextItem->Combinable &&
         item->color() == nextItem->color() && nextItem->currentType != ItemsTypes::INGREDIENT &&
         nextItem->currentType != ItemsTypes::MULTICOLOR;
}

void CombineManager::AddItemToCombine(const CombinePtr& combine, Item* item, ItemMap& d,
                                      std::vector<CombinePtr>& found) {
  combine->SetAddingItem(item);
  d[item] = combine;
  // The third item in line makes the run a match. A fourth finds the run already listed, so a line
  // of four is still one entry.
  if (combine->hCount > 2 || combine->vCount > 2) {
    combine->color = item->color();
    if (std::find(found.begin(), found.end(), combine) == found.end()) found.push_back(combine);
  }
}

// --- acceptance ---

namespace {

// The longest unbroken line of a group along its longer side (along a row when both sides are
// equal): members standing side by side in one row, or one above the other in one column. Of
// equally long lines the one whose first member came first into the group wins. Members that
// only share a row (or column) with others, with a gap between them, are no line.
std::vector<engine::Ref<Item>> DominantLine(const Combine& comb) {
  const bool byRow = comb.vCount <= comb.hCount;
  struct Member {
    engine::Ref<Item> item;
    int line, along;
    size_t order;
  };
  std::vector<Member> members;
  for (const auto& r : comb.items) {
    const blocks::Square* s = r ? r->square.get() : nullptr;
    // A repeated item would break its run, since each next member must stand exactly one cell
    // further.
    if (!s ||
        std::any_of(members.begin(), members.end(), [&](const Member& m) { return m.item == r; }))
      continue;
    members.push_back({r, byRow ? s->row : s->col, byRow ? s->col : s->row, members.size()});
  }
  std::stable_sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
    return a.line != b.line ? a.line < b.line : a.along < b.along;
  });
  // The best run as [begin, end) of the sorted members.
  size_t bestBegin = 0, bestEnd = 0, bestFirst = 0;
  // Cuts the sorted members into unbroken runs: columns 0, 1, 3, 4, 5 of one row give runs of 2
  // and 3, and the second wins.
  for (size_t i = 0; i < members.size();) {
    size_t j = i + 1;
    while (j < members.size() && members[j].line == members[i].line &&
           members[j].along == members[j - 1].along + 1)
      ++j;
    size_t first = members[i].order;
    for (size_t k = i; k < j; ++k) first = std::min(first, members[k].order);
    if (j - i > bestEnd - bestBegin || (j - i == bestEnd - bestBegin && first < bestFirst)) {
      bestBegin = i;
      bestEnd = j;
      bestFirst = first;
    }
    i = j;
  }
  // The line keeps the order in which its members came into the group.
  std::vector<Member> line(members.begin() + static_cast<std::ptrdiff_t>(bestBegin),
                           members.begin() + static_cast<std::ptrdiff_t>(bestEnd));
  std::sort(line.begin(), line.end(),
            [](const Member& a, const Member& b) { return a.order < b.order; });
  std::vector<engine::Ref<Item>> out;
  for (const Member& m : line) out.push_back(m.item);
  return out;
}

}  // namespace

// Draws the group as a grid, crops it and compares it with the bonus shapes. The cells of the
// fitting shape come back in foundBonusCombine, which is emptied first.
ItemsTypes CombineManager::SetNextItemType(const Combine& combine,
                                           std::vector<ItemTemplate>& foundBonusCombine) {
  foundBonusCombine.clear();
  std::vector<ItemTemplate> grid = bonusItemCombiner.ConvertCombine(combine);
  Matrix crop = bonusItemCombiner.SimplifyArray(grid);
  return bonusItemCombiner.GetBonusCombine(crop.matrix, foundBonusCombine, prioritiseItem);
}

CombinePtr CombineManager::MergeCombines(CombineManager& m, const CombinePtr& comb1,
                                         const CombinePtr& comb2) {
  auto merged = std::make_shared<Combine>();
  // The crossing cell belongs to both lines, so each sum loses one: a row of three (3 wide, 1
  // high) and a column of three (1 wide, 3 high) give 3 wide and 3 high.
  merged->vCount = comb1->vCount + comb2->vCount - 1;
  merged->hCount = comb1->hCount + comb2->hCount - 1;
  for (const CombinePtr& c : {comb1, comb2})
    for (const auto& r : c->items) {
      merged->items.push_back(r);
      const blocks::Square* s = r ? r->square.get() : nullptr;
      merged->itemPositions.push_back(
          s ? engine::Vec2{static_cast<float>(s->col), static_cast<float>(s->row)}
            : engine::Vec2{-1, -1});
    }
  // The merge keeps the colour of the matched items (both lines share it).
  merged->color = comb1->color;
  std::vector<ItemTemplate> cells;
  merged->nextType = m.SetNextItemType(*merged, cells);
  return merged;
}

std::vector<CombinePtr> CombineManager::CheckCombines(ItemMap& d, std::vector<CombinePtr>& found) {
  std::vector<CombinePtr> accepted, used;
  auto in = [](const std::vector<CombinePtr>& v, const CombinePtr& c) {
    return std::find(v.begin(), v.end(), c) != v.end();
  };
  prioritiseItem = ItemsTypes::NONE;

  // Lines crossing each other become one group.
  if (found.size() >= 2) {
    for (const CombinePtr& comb : found) {
      std::vector<Item*> members = comb->Items();
      for (Item* item : members) {
        CombinePtr comb2 = FindCombineInDic(item, d);
        // For a row run, the map gives the column run through the same item. A group reached from
        // its own members, or one already used in a merge, is passed over.
        if (comb2 == comb || in(used, comb2) || in(used, comb)) continue;
        if (comb2->hCount < 3 && comb2->vCount < 3) continue;
        used.push_back(comb2);
        used.push_back(comb);
        CombinePtr merged = MergeCombines(*this, comb, comb2);
        if (merged->items.size() >= 4 && merged->nextType == ItemsTypes::NONE) continue;
        accepted.push_back(merged);
        // The members now lead to the merged group, so a further line crossing one of them merges
        // with the whole instead of meeting a line already used.
        for (Item* it : comb->Items()) d[it] = merged;
        for (Item* it : comb2->Items()) d[it] = merged;
        break;
      }
    }
  }

  // Single lines: their bonus shape, else their dominant line.
  for (const CombinePtr& comb : found) {
    if (in(accepted, comb) || in(used, comb) || comb->items.empty()) continue;
    std::vector<ItemTemplate> cells;
    comb->nextType = SetNextItemType(*comb, cells);
    if (comb->nextType != ItemsTypes::NONE && !cells.empty()) {
      std::vector<engine::Ref<Item>> shape;
      // Only the items under the shape stay in the group; shape cells without an item are dropped.
      for (const ItemTemplate& c : cells)
        if (c.item) shape.push_back(c.itemRef);
      comb->items = shape;
      accepted.push_back(comb);
      continue;
    }
    if (comb->hCount < 3 && comb->vCount < 3) continue;
    comb->items = DominantLine(*comb);
    if (comb->items.size() < 3) return accepted;  // the whole call ends here
    accepted.push_back(comb);
  }

  // Groups sharing an item become one.
  std::vector<CombinePtr> ordered = accepted;
  // Largest first, so that smaller groups fold into bigger ones; the receiver keeps its own
  // nextType and colour. The stable sort leaves equal sizes in order of acceptance.
  std::stable_sort(ordered.begin(), ordered.end(), [](const CombinePtr& a, const CombinePtr& b) {
    return a->items.size() > b->items.size();
  });
  std::vector<CombinePtr> result;
  for (const CombinePtr& c : ordered) {
    CombinePtr into;
    for (const CombinePtr& r : result) {
      for (const auto& it : c->items)
        if (it && r->Contains(it.get())) {
          into = r;
          break;
        }
      if (into) break;
    }
    if (!into) {
      result.push_back(c);
      continue;
    }
    for (const auto& it : c->items) into->items.push_back(it);
    // A shared item is now listed twice; keeping its first entry preserves the members' order.
    std::vector<engine::Ref<Item>> uniqueItems;
    for (const auto& it : into->items)
      if (std::find(uniqueItems.begin(), uniqueItems.end(), it) == uniqueItems.end())
        uniqueItems.push_back(it);
    into->items = uniqueItems;
    for (const auto& p : c->itemPositions) into->itemPositions.push_back(p);
    std::vector<engine::Vec2> uniquePositions;
    for (const auto& p : into->itemPositions)
      if (std::find(uniquePositions.begin(), uniquePositions.end(), p) == uniquePositions.end())
        uniquePositions.push_back(p);
    into->itemPositions = uniquePositions;
  }
  // An empty result does not call the hook. Trial scans from BonusItemPrediction can reach it too,
  // while two items have their colours swapped.
  if (!result.empty() && onCombined) onCombined(result);
  return result;
}

// --- pattern-window search ---

std::vector<CombinePtr> CombineManager::FindBonusCombines(const field::FieldBoard& field) {
  // Kinds are tried in number order and the first one found ends the search, so a lower number
  // wins over a higher one.
  for (int k = 1; k <= 8; ++k) {
    auto list = bonusItemCombiner.FindBonusCombine(field, static_cast<ItemsTypes>(k));
    if (!list.empty()) return list;
  }
  return {};
}

// Unlike the overloads with a priority, this runs no line scan: dic and foundCombines stay as they
// were, and a line without a bonus shape is not reported.
std::vector<CombinePtr> CombineManager::GetCombines(const field::FieldBoard& field) {
  return FindBonusCombines(field);
}

std::vector<std::vector<Item*>> CombineManager::GetCombinedItems(const field::FieldBoard& field,
                                                                 bool setNextItemType) {
  std::vector<std::vector<Item*>> out;
  level::LevelState* lm = level::LevelState::THIS;
  for (const CombinePtr& c : GetCombines(field)) {
    std::vector<Item*> members = c->Items();
    if (c->nextType != ItemsTypes::NONE && !members.empty()) {
      // A random member carries the bonus unless the last move supplies one. The draw happens even
      // when setNextItemType is false, so the shared random sequence moves on either way.
      Item* pick = members[static_cast<size_t>(
          engine::Random::Shared().Range(0, static_cast<int>(members.size())))];
      Item* taken = nullptr;
      if (lm && lm->lastDraggedItem) {
        taken = lm->lastDraggedItem.get();
        // The switched item stands in when the dragged one has the wrong colour: if red was
        // dragged onto blue and the group is blue, the blue item is taken.
        if (taken->color() != pick->color()) taken = lm->lastSwitchedItem.get();
      }
      // An item of the right colour may still stand outside the group, or there may be no switched
      // item; the random pick then stays.
      if (taken && c->Contains(taken)) pick = taken;
      if (setNextItemType) pick->SetNextType(c->nextType);
    }
    if (!members.empty()) out.push_back(members);
  }
  return out;
}

}  // namespace gumdrop::matching
