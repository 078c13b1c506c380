/*
 * Checks how drawn shapes are matched against groups of items on a grid, and how the drawings are
 * loaded. Behaviours are built in memory, from JSON templates or from files on disk; a combiner
 * turns them into rotated patterns when it is constructed, so they must exist before it does. It
 * is then asked which bonus kind a 6 × 6 group makes, and answers with the kind and the cells
 * taken. The component type is registered before a template is built, so that its name in the JSON
 * can be resolved.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "game/matching/ShapeDrawings.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"
#include "matching/BonusItemCombiner.h"
#include "matching/ItemCombineBehaviour.h"

using namespace gumdrop;
using level::ItemsTypes;
using matching::BonusItemCombiner;
using matching::ItemCombineBehaviour;
using matching::ItemTemplate;

namespace {

using gumdrop::matching::testing::Shapes;

// A designer's drawing set, as it would sit on an item template.

// A 6 × 6 group grid from six rows of "x"/".".
std::vector<ItemTemplate> Grid(std::vector<std::string> rows) {
  // Cells are laid out row by row, so column c of row r is at index 6r + c, with the column as x
  // and the row as y. The caller must give six rows of six characters, since the indexing is
  // unchecked.
  std::vector<ItemTemplate> g;
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 6; ++col)
      g.emplace_back(engine::Vec2{static_cast<float>(col), static_cast<float>(row)},
                     rows[static_cast<size_t>(row)][static_cast<size_t>(col)] == 'x');
  return g;
}

// The order of the cells is kept, so comparing the result also checks the order in which they were
// returned.
std::vector<std::pair<int, int>> Cells(const std::vector<ItemTemplate>& cells) {
  std::vector<std::pair<int, int>> out;
  for (auto& c : cells)
    out.emplace_back(static_cast<int>(c.position.x), static_cast<int>(c.position.y));
  return out;
}

// Owns the behaviours and keeps the plain pointers the combiner takes. Members are destroyed in
// reverse order, so the behaviours go before the world they live in; moving world below owned
// would turn that around.
struct Catalogue {
  engine::World world;  // components need a world to live in
  std::vector<std::unique_ptr<ItemCombineBehaviour>> owned;
  std::vector<const ItemCombineBehaviour*> list;
  void Add(std::unique_ptr<ItemCombineBehaviour> b) {
    // The pointer is taken before the move, which leaves b null.
    list.push_back(b.get());
    owned.push_back(std::move(b));
  }
};

const std::vector<std::string> kRow4 = {"xxxx.", ".....", ".....", ".....", "....."};
const std::vector<std::string> kRow5 = {"xxxxx", ".....", ".....", ".....", "....."};
const std::vector<std::string> kL = {"x....", "x....", "xxx..", ".....", "....."};
const std::vector<std::string> kT = {"xxx..", ".x...", ".x...", ".....", "....."};
const std::vector<std::string> kSquare = {"xx...", "xx...", ".....", ".....", "....."};

}  // namespace

TEST(BonusItemCombiner, NoShapeFitsGivesNoneAndNoCells) {
  Catalogue c;
  c.Add(Shapes(ItemsTypes::PACKAGE, 1, {kL}));
  BonusItemCombiner m(c.list);
  std::vector<ItemTemplate> found;
  // NONE as the wanted kind accepts whichever kind fits. Here three cells in a row cannot fill the
  // five-cell L.
  EXPECT_EQ(m.GetBonusCombine(Grid({"xxx...", "......", "......", "......", "......", "......"}),
                              found, ItemsTypes::NONE),
            ItemsTypes::NONE);
  EXPECT_TRUE(found.empty());
}

TEST(BonusItemCombiner, ALineOfFourFitsFiveInARowAndTakesTheWholeRun) {
  Catalogue c;
  c.Add(Shapes(ItemsTypes::HORIZONTAL_STRIPED, 3, {kRow4}));
  BonusItemCombiner m(c.list);
  std::vector<ItemTemplate> found;
  auto kind = m.GetBonusCombine(Grid({"......", ".xxxxx", "......", "......", "......", "......"}),
                                found, ItemsTypes::NONE);
  EXPECT_EQ(kind, ItemsTypes::HORIZONTAL_STRIPED);
  // The drawing covers four cells, yet all five of the run come back, columns 1 to 5 of row 1. The
  // T further down gives back its own cells and no more.
  EXPECT_EQ(Cells(found),
            (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
}

TEST(BonusItemCombiner, AStripedRowIsTriedOnlyAsARowOtherKindsAlsoAsAColumn) {
  auto column = Grid({".x....", ".x....", ".x....", ".x....", ".x....", "......"});
  {
    Catalogue c;
    c.Add(Shapes(ItemsTypes::HORIZONTAL_STRIPED, 1, {kRow4}));
    BonusItemCombiner m(c.list);
    ASSERT_EQ(m.bonusCombinesPatterns.size(), 1u);
    EXPECT_EQ(m.bonusCombinesPatterns[0].matrices.size(), 2u) << "striped: 0 and 180 degrees";
    std::vector<ItemTemplate> found;
    EXPECT_EQ(m.GetBonusCombine(column, found, ItemsTypes::NONE), ItemsTypes::NONE);
  }
  {
    Catalogue c;
    c.Add(Shapes(ItemsTypes::MULTICOLOR, 1, {kRow5}));
    BonusItemCombiner m(c.list);
    // All four quarter turns are kept, and an upright one fits the column that the striped row
    // could not.
    EXPECT_EQ(m.bonusCombinesPatterns[0].matrices.size(), 4u);
    std::vector<ItemTemplate> found;
    EXPECT_EQ(m.GetBonusCombine(column, found, ItemsTypes::NONE), ItemsTypes::MULTICOLOR);
    EXPECT_EQ(found.size(), 5u);
  }
}

TEST(BonusItemCombiner, AnLShapeIsFoundInEveryOrientation) {
  Catalogue c;
  c.Add(Shapes(ItemsTypes::PACKAGE, 1, {kL}));
  BonusItemCombiner m(c.list);
  // The drawing matches the first group as it stands; the others have the corner at top left, top
  // right and bottom right, which are its quarter turns.
  const std::vector<std::vector<std::string>> groups = {
      {"x.....", "x.....", "xxx...", "......", "......", "......"},
      {"xxx...", "x.....", "x.....", "......", "......", "......"},
      {"xxx...", "..x...", "..x...", "......", "......", "......"},
      {"..x...", "..x...", "xxx...", "......", "......", "......"},
  };
  for (const auto& g : groups) {
    std::vector<ItemTemplate> found;
    EXPECT_EQ(m.GetBonusCombine(Grid(g), found, ItemsTypes::NONE), ItemsTypes::PACKAGE)
        << g[0] << "/" << g[1];
    EXPECT_EQ(found.size(), 5u);
  }
}

TEST(BonusItemCombiner, ATShapeNeedsSlidingToFit) {
  Catalogue c;
  c.Add(Shapes(ItemsTypes::PACKAGE, 1, {kT}));
  BonusItemCombiner m(c.list);
  std::vector<ItemTemplate> found;
  // A T standing lower right in the grid, with a stray extra cell on its bar.
  auto kind = m.GetBonusCombine(Grid({"......", "......", "..xxxx", "...x..", "...x..", "......"}),
                                found, ItemsTypes::NONE);
  // The drawing has its bar on columns 0 to 2 of row 0. Moved two right and two down, the bar
  // takes columns 2 to 4 of row 2 and the stem column 3, which leaves out the cell at column 5.
  EXPECT_EQ(kind, ItemsTypes::PACKAGE);
  EXPECT_EQ(found.size(), 5u) << "only the cells the shape covers";
}

TEST(BonusItemCombiner, LowerPriorityWinsAndEqualPriorityKeepsListOrder) {
  auto grid = Grid({"xx....", "xx....", "......", "......", "......", "......"});
  {
    Catalogue c;
    // Listed first but with the higher number, so list order cannot be what decides.
    c.Add(Shapes(ItemsTypes::PACKAGE, 5, {kSquare}));
    c.Add(Shapes(ItemsTypes::MARMALADE, 2, {kSquare}));
    BonusItemCombiner m(c.list);
    std::vector<ItemTemplate> found;
    EXPECT_EQ(m.GetBonusCombine(grid, found, ItemsTypes::NONE), ItemsTypes::MARMALADE);
  }
  {
    Catalogue c;
    c.Add(Shapes(ItemsTypes::PACKAGE, 2, {kSquare}));
    c.Add(Shapes(ItemsTypes::MARMALADE, 2, {kSquare}));
    BonusItemCombiner m(c.list);
    std::vector<ItemTemplate> found;
    EXPECT_EQ(m.GetBonusCombine(grid, found, ItemsTypes::NONE), ItemsTypes::PACKAGE);
    // The marmalade square fits this group too, but package comes first at equal priority and the
    // request does not reach past it.
    EXPECT_EQ(m.GetBonusCombine(grid, found, ItemsTypes::MARMALADE), ItemsTypes::NONE)
        << "asking for another kind than the fitting one gives nothing";
  }
}

TEST(BonusItemCombiner, DrawingsWithoutAnyCellAreIgnoredAndOnlyTheFirstOfAGroupCounts) {
  Catalogue c;
  c.Add(Shapes(ItemsTypes::PACKAGE, 1, {{".....", ".....", ".....", ".....", "....."}}));
  c.Add(Shapes(ItemsTypes::MULTICOLOR, 1, {kRow5}));
  c.Add(Shapes(ItemsTypes::MULTICOLOR, 1, {kRow4}));  // same priority and kind: not used
  BonusItemCombiner m(c.list);
  // Of three behaviours one pattern is left: the blank drawing gives none, and the second
  // MULTICOLOR is dropped. Its row of four would fit the group below, so the NONE there confirms
  // that it is gone.
  ASSERT_EQ(m.bonusCombinesPatterns.size(), 1u);
  std::vector<ItemTemplate> found;
  EXPECT_EQ(m.GetBonusCombine(Grid({"xxxx..", "......", "......", "......", "......", "......"}),
                              found, ItemsTypes::NONE),
            ItemsTypes::NONE);
}

TEST(BonusItemCombiner, TheBaseNodeIsWhereTheLongestLinesCross) {
  // The L's column 0 and row 2 are both three cells long and share (0, 2); the T's row 0 and
  // column 1 share (1, 0).
  auto l = Grid({"x.....", "x.....", "xxx...", "......", "......", "......"});
  EXPECT_EQ(BonusItemCombiner::GetBaseNode(l), (engine::Vec2{0, 2}));
  auto t = Grid({"xxx...", ".x....", ".x....", "......", "......", "......"});
  EXPECT_EQ(BonusItemCombiner::GetBaseNode(t), (engine::Vec2{1, 0}));
}

TEST(BonusItemCombiner, CropsToTheOccupiedBox) {
  Catalogue c;
  BonusItemCombiner m(c.list);
  // Occupied cells span columns 2 to 3 and rows 2 to 3, so the crop is 2 × 2 and its positions
  // start again from (0, 0). The blank at (3, 2) stays as (1, 0) with no item, since the box is
  // kept whole.
  auto crop = m.SimplifyArray(Grid({"......", "......", "..x...", "..xx..", "......", "......"}));
  ASSERT_EQ(crop.matrix.size(), 4u);
  EXPECT_EQ(Cells(crop.matrix), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  EXPECT_TRUE(crop.matrix[0].item);
  EXPECT_FALSE(crop.matrix[1].item);
}

TEST(ItemCombineBehaviour, DrawingsLoadFromATemplateAndBadOnesAreRefused) {
  engine::World w;
  engine::ComponentFactory::Register<ItemCombineBehaviour>("ItemCombineBehaviour");
  std::vector<std::string> errors;
  auto ok = nlohmann::json::parse(R"({"name": "Package", "components": [
      {"type": "ItemCombineBehaviour", "itemType": 3, "priority": 2,
       "matrix": [["x....", "x....", "xxx..", ".....", "....."]]}]})");
  engine::SceneObject* t = engine::BuildTemplate(w, ok, "Items/Package.json", errors);
  ASSERT_NE(t, nullptr) << (errors.empty() ? "" : errors[0]);
  auto* b = t->GetComponent<ItemCombineBehaviour>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->itemType, ItemsTypes::PACKAGE);
  EXPECT_EQ(b->priority, 2);
  ASSERT_EQ(b->matrix.size(), 1u);
  EXPECT_TRUE(
      b->matrix[0].items[static_cast<size_t>(ItemCombineBehaviour::GetPositionArray(2, 2))].item);
  EXPECT_FALSE(
      b->matrix[0].items[static_cast<size_t>(ItemCombineBehaviour::GetPositionArray(3, 2))].item);

  struct Case {
    const char* matrix;
    const char* expect;
  };
  // Each fragment breaks one rule: a row too short, too few rows, a letter that is neither x nor a
  // dot, and a string where the list of drawings belongs.
  const Case cases[] = {
      {R"([["x...", ".....", ".....", ".....", "....."]])", "matrix[0]: row 0 has 4 cells"},
      {R"([["x....", "....."]])", "matrix[0]: a drawing has 5 rows"},
      {R"([["o....", ".....", ".....", ".....", "....."]])", "has 'o'"},
      {R"("xxxxx")", "matrix: expected an array"},
  };
  for (const Case& c : cases) {
    // Emptied on each pass, so that errors[0] belongs to the build being checked.
    errors.clear();
    auto j = nlohmann::json::parse(
        std::string(
            R"({"components": [{"type": "ItemCombineBehaviour", "itemType": 3, "matrix": )") +
        c.matrix + "}]}");
    EXPECT_EQ(engine::BuildTemplate(w, j, "t.json", errors), nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(c.expect), std::string::npos) << errors[0];
  }
  errors.clear();
  auto badKind = nlohmann::json::parse(
      R"({"components": [{"type": "ItemCombineBehaviour", "itemType": 42}]})");
  EXPECT_EQ(engine::BuildTemplate(w, badKind, "t.json", errors), nullptr);
  errors.clear();
  // An unknown field fails the build instead of being skipped, so a mistyped name cannot silently
  // leave an item without drawings.
  auto misspelt = nlohmann::json::parse(
      R"({"components": [{"type": "ItemCombineBehaviour", "itemType": 3, "matrices": []}]})");
  EXPECT_EQ(engine::BuildTemplate(w, misspelt, "t.json", errors), nullptr);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("matrices: is not a field"), std::string::npos) << errors[0];
}

// The drawings are read through the resource store, from "Items" and every folder below it.
TEST(BonusItemCombiner, DrawingsComeFromTheItemsFolderAndItsSubfolders) {
  namespace fs = std::filesystem;
  const fs::path root =
      fs::temp_directory_path() /
      ("gumdrop-shapes-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // Clears what an interrupted earlier run may have left, since an extra drawing there would add
  // to the kinds found.
  fs::remove_all(root);
  fs::create_directories(root / "Items" / "Bonus" / "Big");
  std::ofstream(root / "manifest.json") << "{}";
  auto drawing = [](int kind, int priority, const char* rows) {
    return std::string(R"({"components": [{"type": "ItemCombineBehaviour", "itemType": )") +
           std::to_string(kind) + R"(, "priority": )" + std::to_string(priority) +
           R"(, "matrix": [)" + rows + "]}]}";
  };
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the combiner reads it. The three drawings lie at three depths, with priorities 4, 3 and 1 from
  // the top down.
  std::ofstream(root / "Items" / "Square.json")
      << drawing(2, 4, R"(["xx...", "xx...", ".....", ".....", "....."])");
  std::ofstream(root / "Items" / "Bonus" / "Four.json")
      << drawing(4, 3, R"(["xxxx.", ".....", ".....", ".....", "....."])");
  std::ofstream(root / "Items" / "Bonus" / "Big" / "Five.json")
      << drawing(1, 1, R"(["xxxxx", ".....", ".....", ".....", "....."])");
  std::ofstream(root / "Items" / "Notes.txt") << "not a template";
  // The data root is shared by the whole process, so it is put back at the end for the tests that
  // follow.
  const fs::path previous = engine::Resources::DataRoot();
  engine::Resources::SetDataRoot(root);
  {
    engine::World w;
    engine::ComponentFactory::Register<ItemCombineBehaviour>("ItemCombineBehaviour");
    BonusItemCombiner m;
    std::vector<ItemsTypes> kinds;
    for (const auto& tm : m.bonusCombinesPatterns) kinds.push_back(tm.itemType);
    // Priorities 1, 3 and 4 belong to kinds 1, 4 and 2, which gives this order; the text file adds
    // no entry.
    EXPECT_EQ(kinds, (std::vector<ItemsTypes>{ItemsTypes::MULTICOLOR, ItemsTypes::VERTICAL_STRIPED,
                                              ItemsTypes::MARMALADE}))
        << "by priority, from every folder";
  }
  engine::Resources::SetDataRoot(previous);
  fs::remove_all(root);
}
