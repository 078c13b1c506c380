// The bonus shapes the game ships (the drawings on the item templates under "Items"): every
// drawing, in every orientation the matcher makes of it, laid on an empty field as candies of one
// colour, is named as its bonus kind and covers exactly its cells; bigger shapes win over the
// smaller ones they contain.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "items/Item.h"
#include "matching/CombineManager.h"
#include "pool/ObjectPooler.h"
#include "support/GameHarness.h"

namespace gumdrop::matching {
namespace {

using items::Item;
using level::GameState;
using level::ItemsTypes;

class ShippedShapesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<harness::GameHarness>();
    ASSERT_TRUE(game->PlayLevel(1));
    field = game->levelManager()->field();
    ASSERT_NE(field, nullptr);
    Clear();
  }

  // Gives every item back to the pool; the links are cleared directly so nothing refills.
  void Clear() {
    for (blocks::Square* sq : field->GetSquares())
      if (sq && sq->item) {
        pool::ObjectPooler::Instance->PutBack(sq->item->gameObject());
        sq->item = nullptr;
      }
  }

  Item* Put(int col, int row, int colour) {
    engine::SceneObject* o = pool::ObjectPooler::Instance->GetPooledObject("Item", nullptr);
    Item* it = o->GetComponent<Item>();
    blocks::Square* sq = field->GetSquare(col, row);
    EXPECT_NE(sq, nullptr) << col << "," << row;
    it->square = sq;
    it->field = field;
    sq->SetItem(it);
    o->transform().SetPosition(sq->transform().position());
    it->SetColor(colour);
    return it;
  }

  // Lays the occupied cells of a cropped orientation from (1, 1) in colour 0.
  std::vector<Item*> LayCells(const std::vector<ItemTemplate>& cells) {
    std::vector<Item*> out;
    for (const ItemTemplate& c : cells)
      if (c.item)
        out.push_back(Put(1 + static_cast<int>(std::lround(c.position.x)),
                          1 + static_cast<int>(std::lround(c.position.y)), 0));
    return out;
  }

  std::vector<Item*> LayRows(const std::vector<std::string>& rows) {
    std::vector<Item*> out;
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        if (rows[r][c] == 'x')
          out.push_back(Put(static_cast<int>(c) + 1, static_cast<int>(r) + 1, 0));
    return out;
  }

  static std::string Drawn(const std::vector<ItemTemplate>& cells) {
    std::string s;
    for (const ItemTemplate& c : cells)
      if (c.item)
        s += "(" + std::to_string(std::lround(c.position.x)) + "," +
             std::to_string(std::lround(c.position.y)) + ")";
    return s;
  }

  static std::vector<Item*> Sorted(std::vector<Item*> v) {
    std::sort(v.begin(), v.end());
    return v;
  }

  std::unique_ptr<harness::GameHarness> game;
  field::FieldBoard* field = nullptr;
};

TEST_F(ShippedShapesTest, EveryBonusKindHasADrawing) {
  const BonusItemCombiner& combiner = game->levelManager()->GetCombineManager().bonusItemCombiner;
  for (ItemsTypes kind : {ItemsTypes::MULTICOLOR, ItemsTypes::PACKAGE, ItemsTypes::VERTICAL_STRIPED,
                          ItemsTypes::HORIZONTAL_STRIPED, ItemsTypes::MARMALADE}) {
    bool found =
        std::any_of(combiner.bonusCombinesPatterns.begin(), combiner.bonusCombinesPatterns.end(),
                    [&](const TypeMatrix& tm) { return tm.itemType == kind; });
    EXPECT_TRUE(found) << level::EnumName(kind);
  }
  // Bigger shapes first: five in a line, then L/T/cross, then four in a line (either striped
  // kind), then the square.
  auto rank = [](ItemsTypes t) {
    switch (t) {
      case ItemsTypes::MULTICOLOR:
        return 0;
      case ItemsTypes::PACKAGE:
        return 1;
      case ItemsTypes::VERTICAL_STRIPED:
      case ItemsTypes::HORIZONTAL_STRIPED:
        return 2;
      case ItemsTypes::MARMALADE:
        return 3;
      default:
        return 4;
    }
  };
  int last = -1;
  for (const TypeMatrix& tm : combiner.bonusCombinesPatterns) {
    EXPECT_GE(rank(tm.itemType), last) << level::EnumName(tm.itemType) << " comes too late";
    last = rank(tm.itemType);
  }
}

TEST_F(ShippedShapesTest, EveryDrawingInEveryOrientationGivesItsKindAndCells) {
  CombineManager& manager = game->levelManager()->GetCombineManager();
  const std::vector<TypeMatrix> patterns = manager.bonusItemCombiner.bonusCombinesPatterns;
  ASSERT_FALSE(patterns.empty());
  int tried = 0;
  for (const TypeMatrix& tm : patterns)
    for (const Matrix& m : tm.matrices) {
      SCOPED_TRACE(std::string(level::EnumName(tm.itemType)) + " " + Drawn(m.matrix));
      Clear();
      std::vector<Item*> laid = LayCells(m.matrix);
      // The region search from every cell of the shape, as after a swap or a landing.
      for (Item* from : laid) {
        std::vector<CombinePtr> found = GetMatchesAround(*from);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->nextType, tm.itemType);
        EXPECT_EQ(Sorted(found[0]->Items()), Sorted(laid))
            << "the shape's cells, no more, no fewer";
      }
      // The full-field scan sees lines of three or more; only the square has none.
      std::vector<CombinePtr> scanned = manager.GetCombines(*field, ItemsTypes::NONE);
      if (tm.itemType == ItemsTypes::MARMALADE) {
        EXPECT_TRUE(scanned.empty());
      } else {
        ASSERT_EQ(scanned.size(), 1u);
        EXPECT_EQ(scanned[0]->nextType, tm.itemType);
        std::vector<Item*> members = scanned[0]->Items();
        members.erase(std::unique(members.begin(), members.end()), members.end());
        std::vector<Item*> unique = Sorted(members);
        unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
        EXPECT_EQ(unique, Sorted(laid));
      }
      ++tried;
    }
  // One row and one column per line kind, four turns of each two-dimensional drawing (some
  // turns of a symmetric drawing coincide, and are tried all the same).
  EXPECT_GE(tried, 4 + 3 * 4 + 2 + 2 + 4);
}

TEST_F(ShippedShapesTest, TheBiggerShapeWins) {
  struct Case {
    std::vector<std::string> rows;
    ItemsTypes kind;
    size_t cells;
  };
  const Case cases[] = {
      {{"xxxxx", "..x..", "..x.."}, ItemsTypes::MULTICOLOR, 5},     // the five-line, not the T
      {{"xxxx.", "x....", "x...."}, ItemsTypes::PACKAGE, 5},        // the L, not the four-line
      {{"xxxx", "xx.."}, ItemsTypes::VERTICAL_STRIPED, 4},          // the four-line, not the square
      {{"xxx", "xx."}, ItemsTypes::MARMALADE, 4},                   // the square, not the line
      {{"x", "x", "x", "x", "x", "x"}, ItemsTypes::MULTICOLOR, 6},  // a longer line is taken whole
      {{"xxx"}, ItemsTypes::NONE, 3},                               // three in a line: no bonus
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows[0]);
    Clear();
    std::vector<Item*> laid = LayRows(c.rows);
    std::vector<CombinePtr> found = GetMatchesAround(*laid[0]);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->nextType, c.kind);
    EXPECT_EQ(found[0]->Items().size(), c.cells);
  }
}

}  // namespace
}  // namespace gumdrop::matching
