/*
 * Turns the shapes drawn in item templates into cropped patterns in several orientations, then
 * looks for them among groups of items. Build prepares the patterns in priority order, and both
 * searches go through them in that order and stop at the first fit. GetBonusCombine tests one
 * ready grid, while FindBonusCombine cuts the field into windows and tests each colour group in
 * them; both end in CompareMatrix. The const matching methods write to the shared scratch_
 * buffers, so two searches on one object must not overlap.
 */
#include "matching/BonusItemCombiner.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "blocks/Square.h"
#include "field/FieldBoard.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/World.h"
#include "items/Item.h"
#include "matching/Combine.h"
#include "matching/ItemCombineBehaviour.h"
#include "system/DebugSettings.h"

namespace gumdrop::matching {

using engine::Vec2;
using level::ItemsTypes;

namespace {

// Rounds halves to even, as the grid crop expects.
float RoundEven(float v) {
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. Rotated positions carry small
  // errors, so they are rounded before they become grid indices.
  return std::nearbyint(v);
}

// Every template under the folder and its subfolders, through the resource store.
void ListTemplates(const std::string& folder, std::vector<std::string>& out, int depth) {
  // Stops the recursion: the starting folder is depth 0, and folders more than 8 levels below it
  // are left out.
  if (depth > 8) return;
  for (const std::string& p : engine::Resources::List(folder, {".json"})) out.push_back(p);
  for (const std::string& sub : engine::Resources::ListFolders(folder))
    ListTemplates(sub, out, depth + 1);
}

}  // namespace

BonusItemCombiner::BonusItemCombiner() {
  _debugSettings = engine::Resources::Load<system::DebugSettings>(system::DebugSettings::kPath);
  FillPatterns();
}

// The pointers are kept, not the behaviours themselves. They must stay valid for as long as
// FillPatterns may run again, because each run reads them anew. The finished patterns hold copies
// of the cells.
BonusItemCombiner::BonusItemCombiner(std::vector<const ItemCombineBehaviour*> behaviours)
    : fromResources_(false), given_(std::move(behaviours)) {
  FillPatterns();
}

std::vector<const ItemCombineBehaviour*> BonusItemCombiner::LoadBehaviours() const {
  std::vector<const ItemCombineBehaviour*> out;
  // Without a current world the list is empty, and so are the patterns built from it.
  if (!engine::World::CurrentOrNull()) return out;
  std::vector<std::string> paths;
  ListTemplates("Items", paths, 0);
  for (const std::string& p : paths) {
    engine::SceneObject* t = engine::Resources::LoadTemplate(p);
    if (!t) continue;
    for (auto* b : t->GetComponentsInChildren<ItemCombineBehaviour>()) out.push_back(b);
  }
  return out;
}

void BonusItemCombiner::FillPatterns() {
  Build(fromResources_ ? LoadBehaviours() : given_);
}

void BonusItemCombiner::Build(const std::vector<const ItemCombineBehaviour*>& all) {
  bonusCombinesPatterns.clear();
  std::vector<const ItemCombineBehaviour*> kept;
  // A drawing with no occupied cell would be cropped to a single free cell. CompareMatrix would
  // take that for a line of length 1 and fit it to any group that has an item, so such behaviours
  // are dropped here along with null pointers.
  for (const ItemCombineBehaviour* b : all)
    if (b && b->HasOccupiedCellInEveryDrawing()) kept.push_back(b);
  bonusCombineListCount = static_cast<int>(kept.size());
  // Groups by (priority, kind) in order of first appearance; the first of each group is used.
  std::vector<const ItemCombineBehaviour*> firsts;
  // Two behaviours with the same kind and priority count as one, and the drawings of the later one
  // are ignored. The same kind with another priority keeps its own entry.
  for (const ItemCombineBehaviour* b : kept) {
    bool seen = std::any_of(firsts.begin(), firsts.end(), [&](const ItemCombineBehaviour* f) {
      return f->priority == b->priority && f->itemType == b->itemType;
    });
    if (!seen) firsts.push_back(b);
  }
  // Lower priority numbers are tried first. The stable sort keeps equal priorities in the order
  // they were loaded, so the result of a search does not change between runs over the same list.
  std::stable_sort(firsts.begin(), firsts.end(),
                   [](const ItemCombineBehaviour* a, const ItemCombineBehaviour* b) {
                     return a->priority < b->priority;
                   });
  for (const ItemCombineBehaviour* b : firsts) {
    // Each drawing gets its own entry, so one kind can appear several times in the pattern list.
    for (const ItemCombineBehaviour::ItemTemplates& drawing : b->matrix) {
      TypeMatrix tm;
      tm.itemType = b->itemType;
      std::vector<ItemTemplate> cells(drawing.items.begin(), drawing.items.end());
      for (const Matrix& oriented : RotatePatternMatrices(cells, b->itemType)) {
        Matrix crop = SimplifyArray(oriented.matrix);
        // Taken after the crop, so the node is counted from the crop's own corner, as
        // GetBonusCombine needs when it lines the pattern up with a group.
        crop.nodeItem = GetBaseNode(crop.matrix);
        tm.matrices.push_back(std::move(crop));
      }
      bonusCombinesPatterns.push_back(std::move(tm));
    }
  }
  // GetBonusCombine compares the list with this count to notice that patterns have been removed,
  // and then builds them again.
  bonusCombineListCount = static_cast<int>(bonusCombinesPatterns.size());
}

std::vector<Matrix> BonusItemCombiner::RotatePatternMatrices(
    const std::vector<ItemTemplate>& matrix, ItemsTypes type) const {
  Vec2 pivot{maxCols / 2.0f, maxRows / 2.0f};
  // A quarter turn makes a column out of a row, so a striped kind would also answer to lines of
  // the other direction. The other kinds are tried in all four directions.
  std::vector<float> angles =
      (type == ItemsTypes::VERTICAL_STRIPED || type == ItemsTypes::HORIZONTAL_STRIPED)
          ? std::vector<float>{0, 180}
          : std::vector<float>{0, 90, 180, 270};
  std::vector<Matrix> out;
  for (float a : angles) out.push_back(RotateMatrix(matrix, pivot, a));
  return out;
}

Matrix BonusItemCombiner::RotateMatrix(const std::vector<ItemTemplate>& matrix, Vec2 c,
                                       float angle) const {
  double rad = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
  double cs = std::cos(rad), sn = std::sin(rad);
  Matrix m;
  for (const ItemTemplate& cell : matrix) {
    ItemTemplate copy = cell.DeepCopy();
    // The offset runs from the cell to the pivot, so angle 0 already gives a half turn and 180
    // gives the shape as drawn. With pivot (3, 3), cell (1, 0) goes to (5, 6) at 0, (0, 5) at 90
    // and (1, 0) at 180. The set of turns is still complete, and SimplifyArray removes the shift.
    double dx = c.x - cell.position.x, dy = c.y - cell.position.y;
    copy.position = {static_cast<float>(c.x + dx * cs - dy * sn),
                     static_cast<float>(c.y + dx * sn + dy * cs)};
    m.matrix.push_back(copy);
  }
  return m;
}

// Free cells don't count, and with no occupied cell the answer is (0, 0). The first occupied cell
// sets the start value: beginning at 0 would give a minimum of 0 for cells at x = 2 and 4.
Vec2 BonusItemCombiner::GetMinPosition(const std::vector<ItemTemplate>& array) {
  float x = 0, y = 0;
  bool any = false;
  for (const ItemTemplate& c : array) {
    if (!c.item) continue;
    float cx = RoundEven(c.position.x), cy = RoundEven(c.position.y);
    x = any ? std::min(x, cx) : cx;
    y = any ? std::min(y, cy) : cy;
    any = true;
  }
  return {x, y};
}

Vec2 BonusItemCombiner::GetMaxPosition(const std::vector<ItemTemplate>& array) {
  float x = 0, y = 0;
  bool any = false;
  for (const ItemTemplate& c : array) {
    if (!c.item) continue;
    float cx = RoundEven(c.position.x), cy = RoundEven(c.position.y);
    x = any ? std::max(x, cx) : cx;
    y = any ? std::max(y, cy) : cy;
    any = true;
  }
  return {x, y};
}

// Cuts the grid down to the box around its occupied cells and moves that box to (0, 0). Occupied
// cells (2, 3), (3, 3) and (2, 4) give a 2 by 2 box in which they take indices 0, 1 and 2, and
// index 3 is free.
Matrix BonusItemCombiner::SimplifyArray(const std::vector<ItemTemplate>& array) const {
  Vec2 mn = GetMinPosition(array), mx = GetMaxPosition(array);
  int minX = static_cast<int>(mn.x), minY = static_cast<int>(mn.y);
  int w = static_cast<int>(mx.x) + 1 - minX, h = static_cast<int>(mx.y) + 1 - minY;
  Matrix m;
  if (w <= 0 || h <= 0) return m;
  m.matrix.resize(static_cast<size_t>(w * h));
  for (int col = minX; col < minX + w; ++col)
    for (int row = minY; row < minY + h; ++row) {
      // A position the input doesn't list becomes a free cell, so the result is a full rectangle
      // stored row by row. Other code counts on this: GetBaseNode needs the free cells to see
      // gaps, and CompareMatrix uses element 0 as the corner.
      ItemTemplate probe({static_cast<float>(col), static_cast<float>(row)}, false);
      auto it = std::find_if(array.begin(), array.end(), [&](const ItemTemplate& c) {
        return ElementComparer::SamePosition(c, probe);
      });
      ItemTemplate cell = it != array.end() ? it->DeepCopy() : probe;
      cell.position = {static_cast<float>(col - minX), static_cast<float>(row - minY)};
      m.matrix[static_cast<size_t>((col - minX) + (row - minY) * w)] = cell;
    }
  return m;
}

Vec2 BonusItemCombiner::GetBaseNode(const std::vector<ItemTemplate>& compare) {
  BaseNodeScratch s;
  return GetBaseNode(compare, s);
}

// Finds the cell where the longest lines cross. Each occupied cell scores the length of its
// unbroken row plus that of its unbroken column. In an L with three cells along y = 0 and three
// along x = 0, the corner gets 3 + 3 = 6 and the others 3 + 1 = 4, so the corner is the node.
Vec2 BonusItemCombiner::GetBaseNode(const std::vector<ItemTemplate>& compare, BaseNodeScratch& s) {
  // Runs: rows (then columns) whose occupied cells have no free cell between them.
  auto runsAlong = [&](bool rows, std::vector<size_t>& cells,
                       std::vector<std::pair<size_t, size_t>>& runs) {
    cells.clear();
    runs.clear();
    s.keys.clear();
    for (const ItemTemplate& c : compare) {
      float k = rows ? c.position.y : c.position.x;
      if (std::none_of(s.keys.begin(), s.keys.end(),
                       [&](float x) { return std::fabs(x - k) < 1e-5f; }))
        s.keys.push_back(k);
    }
    // cells holds the members of all lines one after another, and each run is a start index and a
    // length into it.
    for (float k : s.keys) {
      const size_t first = cells.size();
      float lo = 0, hi = 0;
      for (size_t i = 0; i < compare.size(); ++i) {
        const ItemTemplate& c = compare[i];
        if (!c.item || std::fabs((rows ? c.position.y : c.position.x) - k) >= 1e-5f) continue;
        float along = rows ? c.position.x : c.position.y;
        lo = cells.size() == first ? along : std::min(lo, along);
        hi = cells.size() == first ? along : std::max(hi, along);
        cells.push_back(i);
      }
      if (cells.size() == first) continue;
      // Only a listed free cell strictly between the outermost occupied ones breaks a line; free
      // cells at the ends do no harm.
      bool gap = std::any_of(compare.begin(), compare.end(), [&](const ItemTemplate& c) {
        if (c.item || std::fabs((rows ? c.position.y : c.position.x) - k) >= 1e-5f) return false;
        float along = rows ? c.position.x : c.position.y;
        return along > lo && along < hi;
      });
      if (gap) {
        // A broken line is taken out again as a whole, so its cells earn nothing in this direction
        // but can still score in the other.
        cells.resize(first);
        continue;
      }
      std::sort(cells.begin() + static_cast<std::ptrdiff_t>(first), cells.end(),
                [&](size_t a, size_t b) {
                  return rows ? compare[a].position.x < compare[b].position.x
                              : compare[a].position.y < compare[b].position.y;
                });
      runs.emplace_back(first, cells.size() - first);
    }
  };
  runsAlong(true, s.rowCells, s.rowRuns);
  runsAlong(false, s.colCells, s.colRuns);
  s.score.assign(compare.size(), 0);
  for (const auto& [first, length] : s.rowRuns)
    for (size_t j = first; j < first + length; ++j)
      s.score[s.rowCells[j]] += static_cast<int>(length);
  for (const auto& [first, length] : s.colRuns)
    for (size_t j = first; j < first + length; ++j)
      s.score[s.colCells[j]] += static_cast<int>(length);
  // Scores of cells in a run are at least 1, so the first one replaces -1. On a tie the earlier
  // cell stays, with rows looked at before columns. With no run at all the node is (0, 0).
  int best = -1;
  Vec2 node{0, 0};
  const auto pick = [&](const std::vector<size_t>& cells,
                        const std::vector<std::pair<size_t, size_t>>& runs) {
    for (const auto& [first, length] : runs)
      for (size_t j = first; j < first + length; ++j)
        if (s.score[cells[j]] > best) {
          best = s.score[cells[j]];
          node = compare[cells[j]].position;
        }
  };
  pick(s.rowCells, s.rowRuns);
  pick(s.colCells, s.colRuns);
  return node;
}

ItemTemplate BonusItemCombiner::GetNewItemTemplate(int col, int row, bool empty) {
  return ItemTemplate({static_cast<float>(col), static_cast<float>(row)}, empty);
}

// Meant for grids whose corner is (0, 0): there a single row or column has a 0 in one coordinate
// of every cell, and a wider box has at least one cell with both above 0. Free cells count too.
bool BonusItemCombiner::IsTwoDimensional(const std::vector<ItemTemplate>& cells) {
  return std::any_of(cells.begin(), cells.end(),
                     [](const ItemTemplate& c) { return c.position.x > 0 && c.position.y > 0; });
}

ItemsTypes BonusItemCombiner::GetBonusCombine(const std::vector<ItemTemplate>& itemsFromField,
                                              std::vector<ItemTemplate>& foundItems,
                                              ItemsTypes prioritiseItem) {
  if (static_cast<int>(bonusCombinesPatterns.size()) < bonusCombineListCount) FillPatterns();
  foundItems.clear();
  Show2DArray(itemsFromField, "compare origin", false);
  Vec2 base = GetBaseNode(itemsFromField, scratch_.baseNode);
  std::vector<ItemsTypes> types;
  for (const TypeMatrix& tm : bonusCombinesPatterns)
    for (const Matrix& m : tm.matrices) {
      std::vector<ItemTemplate>& copy = scratch_.pattern;
      // The shift below changes positions, so it works on a copy and the stored pattern stays at
      // its corner for the next search. The scratch buffer keeps its memory between patterns.
      copy.assign(m.matrix.begin(), m.matrix.end());
      // Lays the pattern's node on the group's node as a first guess. Lines are left alone, since
      // CompareMatrix judges them by length and not by place.
      if (IsTwoDimensional(copy))
        for (ItemTemplate& c : copy) c.position += base - m.nodeItem;
      if (IsCombineFound(itemsFromField, copy, tm, types, foundItems)) {
        Show2DArray(foundItems, "compare found", false);
        Show2DArray(copy, "pattern found", false);
        // The search ends at the first fit, so types holds one kind here and the order of the
        // patterns decides which.
        ItemsTypes result = GetCombineType(prioritiseItem, types);
        if (_debugSettings && _debugSettings->BonusCombinesShowLog)
          engine::Log::Debug("BonusAppearance", std::string(level::EnumName(result)) + " detected");
        return result;
      }
    }
  return GetCombineType(prioritiseItem, types);
}

bool BonusItemCombiner::IsCombineFound(const std::vector<ItemTemplate>& compare,
                                       const std::vector<ItemTemplate>& pattern,
                                       const TypeMatrix& typePattern,
                                       std::vector<ItemsTypes>& types,
                                       std::vector<ItemTemplate>& foundItems) const {
  if (!CompareMatrix(compare, pattern, foundItems)) return false;
  types.push_back(typePattern.itemType);
  return true;
}

bool BonusItemCombiner::CompareMatrix(const std::vector<ItemTemplate>& compare,
                                      const std::vector<ItemTemplate>& pattern,
                                      std::vector<ItemTemplate>& foundItems) const {
  // Cleared on entry and filled only on a fit, so a failed comparison leaves no cells from an
  // earlier one.
  foundItems.clear();
  if (pattern.empty()) return false;
  if (IsTwoDimensional(pattern)) {
    // Every occupied cell of the pattern needs an equal cell in the group. Free cells of the
    // pattern are skipped, so extra items around or inside the shape don't prevent a fit.
    auto fits = [&](const std::vector<ItemTemplate>& placed) {
      for (const ItemTemplate& p : placed) {
        if (!p.item) continue;
        bool found = std::any_of(compare.begin(), compare.end(), [&](const ItemTemplate& c) {
          return ElementComparer::Equals(c, p);
        });
        if (!found) return false;
      }
      return true;
    };
    std::vector<ItemTemplate>& placed = scratch_.placed;
    placed.assign(pattern.begin(), pattern.end());
    bool ok = fits(placed);
    if (!ok) {
      // If the first placing fails, the pattern's corner is tried on each cell of the group, free
      // ones included, because the corner of a shape can itself be free. Positions are worked out
      // from pattern each time, so shifts don't add up.
      for (const ItemTemplate& c : compare) {
        Vec2 shift = c.position - pattern[0].position;
        for (size_t i = 0; i < pattern.size(); ++i)
          placed[i].position = pattern[i].position + shift;
        if (fits(placed)) {
          ok = true;
          break;
        }
      }
    }
    if (!ok) return false;
    // Reports the group's own cells, which carry the item references, and not the pattern's.
    // Occupied cells outside the placed shape are left out.
    for (const ItemTemplate& c : compare) {
      if (!c.item) continue;
      if (std::any_of(placed.begin(), placed.end(),
                      [&](const ItemTemplate& p) { return ElementComparer::Equals(c, p); }))
        foundItems.push_back(c);
    }
    return true;
  }
  // A line: any run of the group at least as long fits, and the whole run is taken.
  std::vector<ItemTemplate>& horizontal = scratch_.horizontal;
  std::vector<ItemTemplate>& vertical = scratch_.vertical;
  LinearRunInto(compare, true, horizontal, scratch_);
  LinearRunInto(compare, false, vertical, scratch_);
  // Counts different coordinates to tell the line's direction. A row of 4 has 4 different x
  // values, equal to its size, and one y value, so only the horizontal test can pass.
  auto distinct = [&](bool xs) {
    std::vector<float>& seen = scratch_.keys;
    seen.clear();
    for (const ItemTemplate& p : pattern) {
      float v = xs ? p.position.x : p.position.y;
      if (std::none_of(seen.begin(), seen.end(), [&](float s) { return std::fabs(s - v) < 1e-5f; }))
        seen.push_back(v);
    }
    return seen.size();
  };
  bool fit = false;
  size_t dx = distinct(true), dy = distinct(false);
  // A run of 5 fits a row pattern of 4, and all 5 cells are returned. A pattern of one cell passes
  // both tests, and then the vertical run is the one kept.
  if (dx <= horizontal.size() && dx == pattern.size()) {
    fit = true;
    foundItems = horizontal;
  }
  if (dy <= vertical.size() && dy == pattern.size()) {
    fit = true;
    foundItems = vertical;
  }
  return fit;
}

std::vector<ItemTemplate> BonusItemCombiner::GetLinearMatrix(
    const std::vector<ItemTemplate>& pattern, bool axisX) {
  std::vector<ItemTemplate> best;
  // Has buffers of its own, so a call leaves the searches' scratch_ untouched.
  Scratch s;
  LinearRunInto(pattern, axisX, best, s);
  return best;
}

void BonusItemCombiner::LinearRunInto(const std::vector<ItemTemplate>& pattern, bool axisX,
                                      std::vector<ItemTemplate>& best, Scratch& s) {
  // The occupied cells by line (rows for axisX, else columns), the lines in the order they
  // first appear and each line's cells in the group's order: the longest run of neighbours.
  best.clear();
  s.keys.clear();
  // Free cells keep -1 and so belong to no line.
  s.groupOf.assign(pattern.size(), -1);
  for (size_t i = 0; i < pattern.size(); ++i) {
    const ItemTemplate& c = pattern[i];
    if (!c.item) continue;
    const float k = axisX ? c.position.y : c.position.x;
    auto it = std::find_if(s.keys.begin(), s.keys.end(),
                           [&](float x) { return std::fabs(x - k) < 1e-5f; });
    if (it == s.keys.end()) {
      s.groupOf[i] = static_cast<int>(s.keys.size());
      s.keys.push_back(k);
    } else {
      s.groupOf[i] = static_cast<int>(it - s.keys.begin());
    }
  }
  for (int g = 0; g < static_cast<int>(s.keys.size()); ++g) {
    s.run.clear();
    bool first = true;
    float prev = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
      if (s.groupOf[i] != g) continue;
      const float along = axisX ? pattern[i].position.x : pattern[i].position.y;
      // Cells of a line must come in rising order, because only the step up from the previous one
      // is checked; grids stored row by row give that. For x = 0, 1, 3, 4, 5 the step from 1 to 3
      // closes the run of two, and the run of three wins.
      if (first || along - prev <= 1.0f + 1e-5f) {
        s.run.push_back(pattern[i]);
      } else {
        if (s.run.size() > best.size()) best = s.run;
        s.run.clear();
        s.run.push_back(pattern[i]);
      }
      prev = along;
      first = false;
    }
    // The last run of a line has no gap after it to close it, so it is compared here. Among equal
    // lengths the first found stays.
    if (s.run.size() > best.size()) best = s.run;
  }
}

ItemsTypes BonusItemCombiner::GetCombineType(ItemsTypes prioritiseItem,
                                             const std::vector<ItemsTypes>& types) {
  // NONE as prioritiseItem means no preference, and the kind with the highest enum value is
  // returned. Otherwise the answer is the preferred kind if it was found, or NONE.
  if (types.empty()) return ItemsTypes::NONE;
  if (prioritiseItem == ItemsTypes::NONE)
    return *std::max_element(types.begin(), types.end(), [](ItemsTypes a, ItemsTypes b) {
      return static_cast<int>(a) < static_cast<int>(b);
    });
  return std::find(types.begin(), types.end(), prioritiseItem) != types.end() ? prioritiseItem
                                                                              : ItemsTypes::NONE;
}

std::vector<ItemTemplate> BonusItemCombiner::ConvertCombine(const Combine& combine) const {
  std::vector<items::Item*> members = combine.Items();
  int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
  bool any = false;
  for (items::Item* it : members) {
    // Items without a square have no place on the grid and are passed over, here and in the loop
    // that fills the cells.
    const blocks::Square* s = it->square.get();
    if (!s) continue;
    c0 = any ? std::min(c0, s->col) : s->col;
    r0 = any ? std::min(r0, s->row) : s->row;
    c1 = any ? std::max(c1, s->col) : s->col;
    r1 = any ? std::max(r1, s->row) : s->row;
    any = true;
  }
  // At least 6 × 6, and as large as the group: a long line is seen (and taken) whole.
  const int cols = std::max(maxCols, c1 - c0 + 1), rows = std::max(maxRows, r1 - r0 + 1);
  std::vector<ItemTemplate> grid;
  grid.reserve(static_cast<size_t>(cols * rows));
  // Filled row by row, to agree with the index used below and with the rising order that
  // LinearRunInto needs.
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) grid.push_back(GetNewItemTemplate(col, row, false));
  for (items::Item* it : members) {
    const blocks::Square* s = it->square.get();
    if (!s) continue;
    // With c0 = 3, r0 = 5 and 6 columns, the item at column 4, row 7 goes to index 1 + 6 * 2 = 13.
    // The reference stored with it leads from a matched cell back to its item.
    ItemTemplate& cell = grid[static_cast<size_t>((s->col - c0) + cols * (s->row - r0))];
    cell.item = true;
    cell.itemRef = it;
  }
  return grid;
}

std::vector<CombinePtr> BonusItemCombiner::SplitFieldSegments(const field::FieldBoard& field,
                                                              Vec2 size) {
  std::vector<CombinePtr> out;
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  const int rows = field.fieldData.maxRows, cols = field.fieldData.maxCols;
  if (w <= 0 || h <= 0) return out;
  // A window starts at every square from which the shape still fits on the field, so a shape is
  // seen wherever it lies; neighbouring windows overlap.
  for (int r = 0; r + h <= rows; ++r)
    for (int c = 0; c + w <= cols; ++c) {
      // Colours are grouped anew for each window, so an item appears in one group for every window
      // that covers it. A 3 by 2 shape on a 9 by 9 field has 7 * 8 = 56 windows.
      std::vector<std::pair<int, CombinePtr>> byColour;
      for (int row = r; row < r + h; ++row)
        for (int col = c; col < c + w; ++col) {
          blocks::Square* s = field.GetSquare(col, row);
          items::Item* it = s ? s->item.get() : nullptr;
          if (!it) continue;
          int key = it->color();  // colourless items have a colour of their own
          auto g = std::find_if(byColour.begin(), byColour.end(),
                                [&](auto& e) { return e.first == key; });
          if (g == byColour.end()) {
            auto comb = std::make_shared<Combine>();
            comb->color = key;
            byColour.emplace_back(key, comb);
            g = byColour.end() - 1;
          }
          g->second->items.emplace_back(it);
        }
      for (auto& e : byColour) out.push_back(e.second);
    }
  return out;
}

std::vector<CombinePtr> BonusItemCombiner::FindBonusCombine(const field::FieldBoard& field,
                                                            ItemsTypes itemsTypes) {
  for (const TypeMatrix& tm : bonusCombinesPatterns) {
    // NONE lets every kind through; any other value limits the search to that kind's patterns.
    if (itemsTypes != ItemsTypes::NONE && tm.itemType != itemsTypes) continue;
    for (const Matrix& m : tm.matrices) {
      // Patterns are cropped to start at (0, 0), so the largest position plus one is their width
      // and height.
      Vec2 size = GetMaxPosition(m.matrix) + Vec2{1, 1};
      const auto cells = static_cast<size_t>(std::count_if(
          m.matrix.begin(), m.matrix.end(), [](const ItemTemplate& c) { return c.item; }));
      for (const CombinePtr& group : SplitFieldSegments(field, size)) {
        if (group->items.size() < cells) continue;  // too few of the colour to hold the shape
        // The pattern is not lined up with the group's node here; CompareMatrix finds the place by
        // sliding it.
        Matrix crop = SimplifyArray(ConvertCombine(*group));
        std::vector<ItemsTypes> types;
        std::vector<ItemTemplate> found;
        if (IsCombineFound(crop.matrix, m.matrix, tm, types, found)) {
          // The group is the shape's own candies; others of the colour in the window stay.
          group->items.clear();
          for (const ItemTemplate& cell : found)
            if (cell.item && cell.itemRef) group->items.push_back(cell.itemRef);
          group->nextType = tm.itemType;
          // Returns one group at most, the first that fits, with its kind in nextType; the list is
          // empty when nothing fits.
          return {group};
        }
      }
    }
  }
  return {};
}

std::string BonusItemCombiner::GetItemBool(const std::vector<ItemTemplate>& array, int row,
                                           int col) {
  for (const ItemTemplate& c : array)
    if (c.item && RoundEven(c.position.x) == static_cast<float>(col) &&
        RoundEven(c.position.y) == static_cast<float>(row))
      return "x";
  return "0";
}

std::string BonusItemCombiner::Show2DArray(const std::vector<ItemTemplate>& array,
                                           const std::string& name, bool showNow) const {
  bool flag = _debugSettings && _debugSettings->BonusCombinesShowLog;
  // Leaves before any text is built, since the search calls this for each group and each hit.
  if (!flag && !showNow) return {};
  int maxX = 0, maxY = 0;
  for (const ItemTemplate& c : array) {
    maxX = std::max(maxX, static_cast<int>(RoundEven(c.position.x)));
    maxY = std::max(maxY, static_cast<int>(RoundEven(c.position.y)));
  }
  std::string text = "array " + name + "\n";
  // Prints one line of text per row, with x for an occupied cell and 0 for a free one: a row of
  // two items gives "x,x,".
  for (int y = 0; y <= maxY; ++y) {
    for (int x = 0; x <= maxX; ++x) text += GetItemBool(array, y, x) + ",";
    text += "\n";
  }
  engine::Log::Debug("BonusAppearance", text);
  return text;
}

}  // namespace gumdrop::matching
