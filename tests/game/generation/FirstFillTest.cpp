// The first fill of a field and its clean-up: a full field with no line and no 2 × 2 block,
// the designer's pre-placed items kept as placed, the starting marmalade and the recolouring of
// a reshuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ai/AI.h"
#include "blocks/Square.h"
#include "field/FieldBoard.h"
#include "game/generation/GenerationFixture.h"
#include "gumdrop/engine/Log.h"
#include "items/Item.h"
#include "matching/Combine.h"
#include "matching/CombineManager.h"

namespace gumdrop::gentest {
namespace {

using blocks::Square;
using items::Item;
using level::ItemsTypes;

int FreeSquaresWithoutItem(const field::FieldBoard* field) {
  int n = 0;
  for (Square* sq : field->GetSquares())
    if (sq && !sq->IsNone() && sq->CanGoInto() && !sq->item) ++n;
  return n;
}

TEST(FirstFill, EveryFieldFillsWithoutALineOrASquareBlock) {
  struct Case {
    uint32_t seed;
    int colours, cols, rows;
  };
  const Case cases[] = {{1, 5, 9, 9}, {2, 4, 8, 9}, {3, 3, 7, 7}, {4, 6, 5, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", " << c.colours << " colours");
    GenerationFixture g(true, c.seed);
    g.Level(c.colours);
    field::FieldBoard* field =
        g.Build(c.cols, c.rows, [](level::SquareBlocks& cell, int col, int row) {
          if (col == 2 && row == 3) cell.block = level::SquareTypes::NONE;  // a hole stays empty
        });
    ASSERT_TRUE(g.Settle(field));
    EXPECT_EQ(FreeSquaresWithoutItem(field), 0);
    EXPECT_EQ(field->GetSquare(2, 3)->item, nullptr);
    matching::CombineManager m;
    EXPECT_TRUE(m.GetCombines(*field, ItemsTypes::NONE).empty()) << "no line of three";
    EXPECT_EQ(ai::AI::GetMarmaladeCombines(*field), nullptr) << "no 2 × 2 block";
    EXPECT_LT(field->deleteMatchesRounds, field::FieldBoard::kMaxDeleteMatchesRounds);
    for (Item* it : field->GetItems()) {
      EXPECT_GE(it->color(), 0);
      EXPECT_LT(it->color(), c.colours);
      EXPECT_EQ(it->currentType, ItemsTypes::NONE);
      EXPECT_TRUE(it->gameObject()->activeSelf());
      EXPECT_EQ(it->square->item.get(), it);
      EXPECT_FALSE(it->justCreatedItem) << "the first fill does not fall in";
    }
  }
}

TEST(FirstFill, WithoutAPoolAFieldStaysEmpty) {
  GenerationFixture g(false);
  field::FieldBoard* field = g.Build(4, 4);
  EXPECT_EQ(FreeSquaresWithoutItem(field), 16);
  EXPECT_TRUE(g.Settle(field)) << "the clean-up of an empty field ends at once";
}

TEST(FirstFill, PrePlacedItemsAreKeptThroughTheCleanUp) {
  GenerationFixture g(true, 9);
  g.Level(4);
  // A designer's line of three 1s (a ready-made match nobody may recolour) and a striped item.
  auto place = [](level::SquareBlocks& cell, int col, int row) {
    if (row == 2 && col <= 2) {
      cell.item.ItemType = ItemsTypes::NONE;
      cell.item.Color = 1;
      cell.item.Item = "Items/Item";
    }
    if (row == 4 && col == 3) {
      cell.item.ItemType = ItemsTypes::VERTICAL_STRIPED;
      cell.item.Color = 2;
    }
  };
  engine::LogCapture log;
  field::FieldBoard* field = g.Build(6, 6, place);
  ASSERT_TRUE(g.Settle(field));
  for (int col = 0; col <= 2; ++col) {
    Item* it = field->GetSquare(col, 2)->item.get();
    ASSERT_NE(it, nullptr);
    EXPECT_TRUE(it->tutorialItem);
    EXPECT_EQ(it->color(), 1) << "never recoloured";
    EXPECT_EQ(it->itemForEditor.Color, 1);
  }
  Item* striped = field->GetSquare(3, 4)->item.get();
  ASSERT_NE(striped, nullptr);
  EXPECT_EQ(striped->currentType, ItemsTypes::VERTICAL_STRIPED);
  EXPECT_EQ(striped->color(), 2);
  EXPECT_TRUE(striped->tutorialItem);
  // Without the tutorial exception the clean-up cannot remove the designer's line; it gives up
  // after its rounds with a warning rather than hold the level forever.
  EXPECT_EQ(field->deleteMatchesRounds, field::FieldBoard::kMaxDeleteMatchesRounds);
  EXPECT_TRUE(log.Contains("still has matches"));
  matching::CombineManager m;
  std::vector<matching::CombinePtr> left = m.GetCombines(*field, ItemsTypes::NONE);
  ASSERT_EQ(left.size(), 1u) << "only the pre-placed line";
  for (Item* it : left[0]->Items()) EXPECT_TRUE(it->tutorialItem);

  // With the exception, the cleaning stops as soon as only pre-placed items match.
  field->itemsReady = false;
  field->StartTask(field->DeleteMatches(true));
  ASSERT_TRUE(g.Settle(field));
  EXPECT_EQ(field->deleteMatchesRounds, 1);
  for (int col = 0; col <= 2; ++col) EXPECT_EQ(field->GetSquare(col, 2)->item->color(), 1);
}

// A wire is a cage around a candy: the first fill puts one in every wired cell, the designer's
// own where one is placed, and the candy stays in its cage until the wire is broken.
TEST(FirstFill, AWiredCellHoldsItsCandy) {
  GenerationFixture g(true, 21);
  g.Level(5);
  auto wire = [](level::SquareBlocks& cell, int col, int row) {
    if (row != 3 || col > 1) return;
    cell.blocks = {level::SquareTypeLayer{level::SquareTypes::EmptySquare, false, {}, false, {}},
                   level::SquareTypeLayer{level::SquareTypes::WireBlock, false, {}, false, {}}};
    if (col == 0) {
      cell.item.Color = 3;
      cell.item.Item = "Items/Item";
    }
  };
  field::FieldBoard* field = g.Build(5, 5, wire);
  ASSERT_TRUE(g.Settle(field));
  Square* placed = field->GetSquare(0, 3);
  Square* random = field->GetSquare(1, 3);
  for (Square* sq : {placed, random}) {
    ASSERT_EQ(sq->type, level::SquareTypes::WireBlock);
    ASSERT_NE(sq->item, nullptr) << sq->ToString() << ": a wire holds its candy";
    EXPECT_EQ(sq->item->square.get(), sq);
    EXPECT_EQ(sq->item->currentType, ItemsTypes::NONE);
  }
  EXPECT_TRUE(placed->item->tutorialItem);
  EXPECT_EQ(placed->item->color(), 3) << "the designer's candy as placed";
  EXPECT_FALSE(random->item->tutorialItem);

  // The caged candy does not fall out, even with the squares below it emptied.
  Item* caged = random->item.get();
  Square* below = field->GetSquare(1, 4);
  pool::ObjectPooler::Instance->PutBack(below->item->gameObject());
  below->SetItem(nullptr);
  g.f.world().RunFrames(30);
  EXPECT_EQ(random->item.get(), caged);
  EXPECT_EQ(below->item, nullptr) << "nothing gets past the wire";

  // Destroying it breaks the wire first; the candy stays, free now.
  caged->DestroyItem(false, true, nullptr, false);
  EXPECT_EQ(random->type, level::SquareTypes::EmptySquare);
  EXPECT_EQ(random->item.get(), caged);
  EXPECT_FALSE(caged->destroying);
}

TEST(FirstFill, TheStartingMarmaladeIsOneRandomPlainCandy) {
  GenerationFixture g(true, 11);
  g.Level(5);
  field::FieldBoard* field = g.Build(5, 5, [](level::SquareBlocks& cell, int col, int row) {
    if (col == 0 && row == 0) {
      cell.item.Color = 0;
      cell.item.Item = "Items/Item";
    }
  });
  ASSERT_TRUE(g.Settle(field));
  Item* preplaced = field->GetSquare(0, 0)->item.get();
  field->CreateMarmalade();
  g.f.world().Step();
  int marmalades = 0;
  for (Item* it : field->GetItems()) marmalades += it->currentType == ItemsTypes::MARMALADE;
  EXPECT_EQ(marmalades, 1);
  EXPECT_EQ(field->GetSquare(0, 0)->item.get(), preplaced) << "never a pre-placed item";
  EXPECT_EQ(FreeSquaresWithoutItem(field), 0);
}

TEST(FirstFill, RegenerationRecoloursPlainItemsOnly) {
  GenerationFixture g(true, 12);
  g.Level(5);
  field::FieldBoard* field = g.Build(6, 6);
  ASSERT_TRUE(g.Settle(field));
  Square* sq = field->GetSquare(3, 3);
  pool::ObjectPooler::Instance->PutBack(sq->item->gameObject());
  Item* bonus = g.Put(sq, 4, "Items/PACKAGE");
  std::vector<int> before;
  std::vector<Item*> items = field->GetItems();
  for (Item* it : items) before.push_back(it->color());
  field->RegenItems(false);
  int changed = 0;
  for (size_t i = 0; i < items.size(); ++i) changed += items[i]->color() != before[i];
  EXPECT_GT(changed, static_cast<int>(items.size()) / 2) << "most plain candies get a new colour";
  EXPECT_EQ(bonus->color(), 4) << "a bonus item keeps its colour";
  for (Item* it : items) EXPECT_EQ(it->square->item.get(), it) << "nothing moves";
}

}  // namespace
}  // namespace gumdrop::gentest
