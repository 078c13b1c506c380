// Finding groups on a field: the full-field line scan, the region search around one item and
// the pattern-window search, on level 1's field emptied and with items placed by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "game/matching/ShapeDrawings.h"
#include "items/Item.h"
#include "matching/CombineManager.h"
#include "matching/ItemCombineBehaviour.h"
#include "pool/ObjectPooler.h"
#include "support/GameHarness.h"

namespace gumdrop::matching {
namespace {

using testing::Shapes;

using items::Item;
using level::GameState;
using level::ItemsTypes;

// Each test gets a fresh fixture, and so its own game with level 1 running. Tests lay candies with
// Lay(), build a manager with the drawings they need through Manager(), and then call the searches
// on the shared field pointer. The free functions FindMatchesAround and GetMatchesAround take no
// manager, so they also work in tests that build none.
class CombineManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<harness::GameHarness>();
    // A failed ASSERT in SetUp makes gtest skip the test body, so the tests can use game and field
    // without checking them again.
    ASSERT_TRUE(game->PlayLevel(1));
    field = game->levelManager()->field();
    ASSERT_NE(field, nullptr);
    // Start from an empty field: the first fill's candies go back to the pool.
    game->EmptyField();
  }

  // Lays items from rows of digits (the colour) onto the field from (1, 1); "." leaves a square
  // empty, "M" puts a multicolour item.
  std::vector<std::vector<Item*>> Lay(const std::vector<std::string>& rows) {
    auto* pool = pool::ObjectPooler::Instance.get();
    std::vector<std::vector<Item*>> at(rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c) {
        char ch = rows[r][c];
        // A null goes in first for each character, so at[r][c] keeps the same indices as the
        // strings even where a square stays empty. For "2.2" the row becomes item, null, item.
        at[r].push_back(nullptr);
        if (ch == '.') continue;
        engine::SceneObject* o = pool->GetPooledObject(ch == 'M' ? "MULTICOLOR" : "Item", nullptr);
        Item* it = o->GetComponent<Item>();
        // GetSquare takes the column first and counts from 1, while rows are indexed row first
        // from 0. The first character of the second string (r = 1, c = 0) therefore lands on
        // square (1, 2).
        blocks::Square* sq = field->GetSquare(static_cast<int>(c) + 1, static_cast<int>(r) + 1);
        // Item and square must point at each other: the item gets its square and field here, and
        // the square gets the item through SetItem.
        it->square = sq;
        it->field = field;
        sq->SetItem(it);
        o->transform().SetPosition(sq->transform().position());
        EXPECT_TRUE(ch == 'M' || (ch >= '0' && ch <= '5')) << "six colours: 0 to 5";
        // A multicolour item is given colour 0 like an ordinary candy, so what sets it apart in a
        // search has to be its type and not its colour.
        it->SetColor(ch == 'M' ? 0 : ch - '0');
        at[r][c] = it;
      }
    return at;
  }

  // Builds a manager from the given drawings, or from none. The combiner receives raw pointers, so
  // the fixture keeps the drawings in owned; they live until the test ends or until the next call
  // of Manager() replaces them.
  CombineManager Manager(std::vector<std::unique_ptr<ItemCombineBehaviour>> shapes = {}) {
    owned = std::move(shapes);
    std::vector<const ItemCombineBehaviour*> list;
    for (auto& s : owned) list.push_back(s.get());
    return CombineManager(BonusItemCombiner(list));
  }

  std::unique_ptr<harness::GameHarness> game;
  // Borrowed from the running level in SetUp; the fixture does not delete it.
  field::FieldBoard* field = nullptr;
  std::vector<std::unique_ptr<ItemCombineBehaviour>> owned;
};

// The second row has two equal neighbours and the third has two equal candies with a gap between,
// so the first row is the one group left.
TEST_F(CombineManagerTest, ALineOfThreeIsOneGroupAndTwoAreNone) {
  auto at = Lay({"000", "11.", "2.2"});
  CombineManager m = Manager();
  auto found = m.GetCombines(*field, ItemsTypes::NONE);
  ASSERT_EQ(found.size(), 1u);
  // Compared without sorting, so the left-to-right order of the items within the group is checked
  // as well.
  EXPECT_EQ(found[0]->Items(), (std::vector<Item*>{at[0][0], at[0][1], at[0][2]}));
  EXPECT_EQ(found[0]->nextType, ItemsTypes::NONE);
  EXPECT_EQ(found[0]->hCount, 3);
}

// A two by two block has no line of three, so the scan finds nothing. The group is then built by
// hand from the region search and passed to CheckCombines, where the drawing gives it its kind.
TEST_F(CombineManagerTest, ASquareBlockNeedsAPatternToCount) {
  Lay({"33", "33"});
  {
    CombineManager m = Manager();
    EXPECT_TRUE(m.GetCombines(*field, ItemsTypes::NONE).empty());
  }
  // The region search from one of its items finds the block as a group of four.
  std::vector<std::unique_ptr<ItemCombineBehaviour>> shapes;
  shapes.push_back(
      Shapes(ItemsTypes::MARMALADE, 1, {{"xx...", "xx...", ".....", ".....", "....."}}));
  CombineManager m = Manager(std::move(shapes));
  std::vector<Item*> region = FindMatchesAround(*field->GetSquare(1, 1));
  ASSERT_EQ(region.size(), 4u);
  auto c = std::make_shared<Combine>();
  // Turns the plain list of items into a group and works out its extent: two columns wide gives
  // hCount 2, two rows high gives vCount 2.
  c->ConvertToCombine(&region);
  EXPECT_EQ(c->hCount, 2);
  EXPECT_EQ(c->vCount, 2);
  // CheckCombines takes the groups in two forms that must agree: a map from each item to the group
  // holding it, and the list of groups.
  CombineManager::ItemMap d;
  for (Item* it : c->Items()) d[it] = c;
  std::vector<CombinePtr> list{c};
  auto accepted = m.CheckCombines(d, list);
  ASSERT_EQ(accepted.size(), 1u);
  EXPECT_EQ(accepted[0]->nextType, ItemsTypes::MARMALADE);
  EXPECT_EQ(accepted[0]->items.size(), 4u);
}

// The region is the row of three plus the candy at (2, 2) under its middle, four in all. As no
// drawing fits, CheckCombines cuts the group back to the line of three, and the extra candy stays.
TEST_F(CombineManagerTest, AnItemBesideTheMiddleOfARowIsLeftWithoutAPattern) {
  auto at = Lay({"444", ".4."});
  std::vector<Item*> region = FindMatchesAround(*field->GetSquare(1, 1));
  ASSERT_EQ(region.size(), 4u);
  auto c = std::make_shared<Combine>();
  c->ConvertToCombine(&region);
  EXPECT_EQ(c->hCount, 3);
  EXPECT_EQ(c->vCount, 2);
  CombineManager m = Manager();
  CombineManager::ItemMap d;
  for (Item* it : c->Items()) d[it] = c;
  std::vector<CombinePtr> list{c};
  auto accepted = m.CheckCombines(d, list);
  ASSERT_EQ(accepted.size(), 1u);
  auto items = accepted[0]->Items();
  // The order of the items left after the cut is not part of the test, so both lists are sorted by
  // address before comparing.
  std::sort(items.begin(), items.end());
  std::vector<Item*> row{at[0][0], at[0][1], at[0][2]};
  std::sort(row.begin(), row.end());
  EXPECT_EQ(items, row) << "only the row of three goes";
}

// The column (1, 1) to (1, 3) and the row (1, 3) to (3, 3) share the corner (1, 3). That makes
// five candies, but the merged group lists six entries, 3 + 3, because the corner is counted once
// for each line.
TEST_F(CombineManagerTest, CrossingLinesMergeIntoOneGroupWhenAShapeFits) {
  Lay({"5....", "5....", "555..", "....."});
  std::vector<std::unique_ptr<ItemCombineBehaviour>> shapes;
  shapes.push_back(Shapes(ItemsTypes::PACKAGE, 1, {{"x....", "x....", "xxx..", ".....", "....."}}));
  CombineManager m = Manager(std::move(shapes));
  // This overload sets the pointer to the list of lines as they were before merging, so the test
  // can see two lines go in and one group come out.
  std::vector<CombinePtr>* all = nullptr;
  auto found = m.GetCombines(*field, all, ItemsTypes::NONE);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->size(), 2u) << "a row and a column of three";
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->nextType, ItemsTypes::PACKAGE);
  EXPECT_EQ(found[0]->hCount, 3);
  EXPECT_EQ(found[0]->vCount, 3);
  EXPECT_EQ(found[0]->items.size(), 6u) << "the corner item stands in both lines";
}

// The same corner as in the test before, but with no drawing to fit it. The scan then returns
// neither line, though each would be three long on its own.
TEST_F(CombineManagerTest, CrossingLinesWithoutAShapeAreNotTakenByTheScan) {
  Lay({"5....", "5....", "555.."});
  CombineManager m = Manager();
  EXPECT_TRUE(m.GetCombines(*field, ItemsTypes::NONE).empty());
}

TEST_F(CombineManagerTest, MulticolourFallingAndDestroyingItemsBreakAGroup) {
  auto at = Lay({"22M22", "1111."});
  // With the second candy falling, "1111" breaks into a single one and a pair, both too short.
  // Clearing the flag below makes it a line of four again.
  at[1][1]->falling = true;
  CombineManager m = Manager();
  auto found = m.GetCombines(*field, ItemsTypes::NONE);
  EXPECT_TRUE(found.empty()) << "the multicolour splits the 6s; the falling item splits the 7s";
  at[1][1]->falling = false;
  found = m.GetCombines(*field, ItemsTypes::NONE);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->items.size(), 4u);
  // The search starts at column 1 and can now reach just column 2 before the candy being destroyed
  // at column 3 stops it. Two candies are not enough for a group.
  at[1][2]->destroying = true;
  EXPECT_TRUE(FindMatchesAround(*field->GetSquare(1, 2)).empty());
}

TEST_F(CombineManagerTest, WhileOnlyFallingRegionsGrowThroughNewItemsOnly) {
  auto at = Lay({"444"});
  // With this flag set, a finished row of old candies no longer counts. The same row is found once
  // its candies are marked as just created.
  game->levelManager()->onlyFalling = true;
  EXPECT_TRUE(FindMatchesAround(*field->GetSquare(1, 1)).empty());
  for (Item* it : at[0]) it->justCreatedItem = true;
  EXPECT_EQ(FindMatchesAround(*field->GetSquare(1, 1)).size(), 3u);
  game->levelManager()->onlyFalling = false;
}

TEST_F(CombineManagerTest, TheRegionAroundAnItemCountsIntoTheCombo) {
  auto at = Lay({"555", "1.1"});
  core::LevelManager* lm = game->levelManager();
  // Set to a known value, so the checks below show that a search which finds a group adds one and
  // a search which finds nothing adds none.
  lm->combo = 0;
  auto found = GetMatchesAround(*at[0][1]);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->items.size(), 3u);
  EXPECT_EQ(lm->combo, 1);
  EXPECT_TRUE(GetMatchesAround(*at[1][0]).empty());
  EXPECT_EQ(lm->combo, 1);
}

TEST_F(CombineManagerTest, ThePatternWindowSearchFindsAShapeAnywhereOrNothing) {
  std::vector<std::unique_ptr<ItemCombineBehaviour>> shapes;
  shapes.push_back(
      Shapes(ItemsTypes::MULTICOLOR, 1, {{"xxxxx", ".....", ".....", ".....", "....."}}));
  {
    // No two neighbours share a colour, across or down, and each colour stands once in a row.
    // These candies stay on the field after the block ends and serve the second search too.
    Lay({"012345", "123450"});
    CombineManager m = Manager();
    EXPECT_TRUE(m.GetCombinedItems(*field, true).empty()) << "no drawings: no windows";
  }
  CombineManager m = Manager(std::move(shapes));
  // Every item its own colour within a row: nothing to find.
  EXPECT_TRUE(m.FindBonusCombines(*field).empty());
}

// What goes is always whole lines of three or more in a row or a column: never candies that
// only share a row with a line, never part of a long line. Each field is tried through the
// region search from one of the line's candies (as after a swap) and through the full-field
// scan, with the shapes the game ships.
TEST_F(CombineManagerTest, OnlyWholeLinesGo) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    // Indices into rows, counted from 0, and not field coordinates. In the first case, row 1 and
    // column 2 mean the middle of ".555.", which lies on square (3, 2).
    int fromRow, fromCol;  // where the swap landed
    // Has the same layout as rows, with "x" on each candy that must be in the group.
    std::vector<std::string> taken;
    ItemsTypes kind;
  };
  // In the first two cases the pairs touch the ends of the new line, so the connected region holds
  // seven candies while just three may go. The lines of seven check the opposite: nothing may be
  // cut off at five, the length of the longest drawn line.
  const Case cases[] = {
      {"two pairs beside a new row",
       {"55.55", ".555."},
       1,
       2,
       {".....", ".xxx."},
       ItemsTypes::NONE},
      {"two pairs beside a new column",
       {"5.", "55", ".5", "55", "5."},
       2,
       1,
       {"..", ".x", ".x", ".x", ".."},
       ItemsTypes::NONE},
      {"a row of seven", {"5555555"}, 0, 3, {"xxxxxxx"}, ItemsTypes::MULTICOLOR},
      {"a column of seven",
       {"5", "5", "5", "5", "5", "5", "5"},
       3,
       0,
       {"x", "x", "x", "x", "x", "x", "x"},
       ItemsTypes::MULTICOLOR},
  };
  // The level's own manager with its shipped drawings, held by reference, instead of one built by
  // Manager().
  CombineManager& shipped = game->levelManager()->GetCombineManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, candies from the case before would stay on the field and could join the new
    // ones.
    game->EmptyField();
    auto at = Lay(c.rows);
    std::vector<Item*> expected;
    for (size_t r = 0; r < c.taken.size(); ++r)
      for (size_t col = 0; col < c.taken[r].size(); ++col)
        if (c.taken[r][col] == 'x') expected.push_back(at[r][col]);
    std::sort(expected.begin(), expected.end());

    std::vector<CombinePtr> around =
        GetMatchesAround(*at[static_cast<size_t>(c.fromRow)][static_cast<size_t>(c.fromCol)]);
    ASSERT_EQ(around.size(), 1u);
    std::vector<Item*> got = around[0]->Items();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << "region search";
    EXPECT_EQ(around[0]->nextType, c.kind);

    // The region search leaves the candies where they are, so the scan runs on the same field and
    // must give the same group.
    std::vector<CombinePtr> scanned = shipped.GetCombines(*field, ItemsTypes::NONE);
    ASSERT_EQ(scanned.size(), 1u);
    got = scanned[0]->Items();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << "field scan";
    EXPECT_EQ(scanned[0]->nextType, c.kind);
  }
}

// The reshuffle's search for ready-made shapes looks at every place a shape could stand, so a
// line or square is found wherever it lies on the field.
TEST_F(CombineManagerTest, ThePatternWindowSearchFindsAShapeWhereverItStands) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    ItemsTypes kind;
  };
  // Leading "." cells push each shape away from the corner (1, 1). The farthest candies stand in
  // column 8 and in row 8, so the level's field needs squares that far out.
  const Case cases[] = {
      {"four in a row", {"..5555"}, ItemsTypes::VERTICAL_STRIPED},
      {"five in a row", {"...55555"}, ItemsTypes::MULTICOLOR},
      {"four in a column", {".", ".", "5", "5", "5", "5"}, ItemsTypes::HORIZONTAL_STRIPED},
      {"five in a column", {".", ".", ".", "5", "5", "5", "5", "5"}, ItemsTypes::MULTICOLOR},
      {"a square", {".", ".55", ".55"}, ItemsTypes::MARMALADE},
      {"an L", {"..5", "..5", "..555"}, ItemsTypes::PACKAGE},
  };
  CombineManager& shipped = game->levelManager()->GetCombineManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game->EmptyField();
    auto at = Lay(c.rows);
    std::vector<Item*> laid;
    for (auto& row : at)
      for (Item* it : row)
        if (it) laid.push_back(it);
    std::sort(laid.begin(), laid.end());
    std::vector<CombinePtr> found = shipped.FindBonusCombines(*field);
    EXPECT_EQ(found.size(), 1u);
    // Skips the rest of this case, which reads found[0], but lets the remaining cases run. An
    // ASSERT would end the whole test here.
    if (found.size() != 1u) continue;
    EXPECT_EQ(found[0]->nextType, c.kind);
    std::vector<Item*> got = found[0]->Items();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, laid);
    EXPECT_EQ(shipped.GetCombinedItems(*field, false).size(), 1u) << "the reshuffle recolours it";
  }
}

}  // namespace
}  // namespace gumdrop::matching
