// The move finder on hand-laid fields: each kind of pattern, its item to drag and direction, what
// cuts a pattern, and the look-up of a ready-made 2 × 2 block of one colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "ai/AI.h"
#include "blocks/Square.h"
#include "field/FieldBoard.h"
#include "game/generation/GenerationFixture.h"
#include "items/Item.h"
#include "matching/Combine.h"
#include "support/GameHarness.h"

namespace gumdrop::ai {
namespace {

using blocks::Square;
using items::Item;
using level::GameState;

// A field of cols x rows squares whose candies take their colours from `colours` row by row; -1
// leaves the square without a candy.
struct Board {
  gentest::GenerationFixture g{false};
  field::FieldBoard* field = nullptr;
  std::vector<Item*> items;  // row by row, null where there is none

  Board(int cols, int rows, std::vector<int> colours,
        const fieldtest::FieldFixture::Configure& cells = {}) {
    field = g.Build(cols, rows, cells);
    for (int row = 0; row < rows; ++row)
      for (int col = 0; col < cols; ++col) {
        int c = colours[static_cast<size_t>(row * cols + col)];
        items.push_back(c < 0 ? nullptr : g.Put(field->GetSquare(col, row), c));
      }
  }
  Item* at(int col, int row) const {
    return items[static_cast<size_t>(row * field->fieldData.maxCols + col)];
  }
};

std::vector<Item*> Sorted(std::vector<Item*> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(AI, AReadyMadeSquareBlockOfOneColourIsFound) {
  // The block sits in the lower right of a field where nothing else makes one.
  Board b(3, 3, {0, 1, 0, 1, 2, 2, 0, 2, 2});
  std::shared_ptr<matching::Combine> block = AI::GetMarmaladeCombines(*b.field);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->color, 2);
  EXPECT_EQ(Sorted(block->Items()), Sorted({b.at(1, 1), b.at(2, 1), b.at(1, 2), b.at(2, 2)}));
}

TEST(AI, NoBlockWhereAnyOfItsFourSquaresFails) {
  struct Case {
    const char* what;
    std::vector<int> colours;
    std::function<void(Board&)> change;
    fieldtest::FieldFixture::Configure cells;
  };
  const Case cases[] = {
      {"one of another colour", {3, 3, 3, 4}, {}, {}},
      {"a square without a candy", {3, 3, 3, -1}, {}, {}},
      {"a line is not a block", {3, 3, 4, 4}, {}, {}},
      {"a candy that makes no lines",
       {3, 3, 3, 3},
       [](Board& b) { b.at(0, 0)->Combinable = false; },
       {}},
      {"a bar between it and the square above",
       {3, 3, 3, 3},
       {},
       [](level::SquareBlocks& c, int col, int row) {
         if (col == 1 && row == 1) c.separatorIndexes[level::SquareBlocks::kTop] = true;
       }},
      {"a bar between it and the square on the left",
       {3, 3, 3, 3},
       {},
       [](level::SquareBlocks& c, int col, int row) {
         if (col == 1 && row == 1) c.separatorIndexes[level::SquareBlocks::kLeft] = true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board b(2, 2, c.colours, c.cells);
    if (c.change) c.change(b);
    EXPECT_EQ(AI::GetMarmaladeCombines(*b.field), nullptr);
  }
  // The same four without the fault make a block, so each case above is what stops it.
  Board whole(2, 2, {3, 3, 3, 3});
  EXPECT_NE(AI::GetMarmaladeCombines(*whole.field), nullptr);
}

TEST(AI, TheHintsItemIsForgottenWhenTheItemGoes) {
  Board b(2, 1, {1, 2});
  engine::SceneObject* obj = b.g.f.world().CreateObject("AI");
  AI* ai = obj->AddComponent<AI>();
  EXPECT_EQ(ai->TipItem(), nullptr);
  ai->SetTipItem(b.at(1, 0));
  EXPECT_EQ(ai->TipItem(), b.at(1, 0));
  b.g.f.world().Destroy(b.at(1, 0)->gameObject());
  EXPECT_EQ(ai->TipItem(), nullptr) << "the hint kept a destroyed item";
  EXPECT_EQ(ai->GetMarmaladeCombines(), nullptr) << "no level in play: no field to look at";
}

// The move one search finds on a hand-laid field: the item to drag, where to, and the hint.
struct Found {
  bool any = false;
  Item* tip = nullptr;
  engine::Vec3 direction;
  std::vector<Item*> hint;
};

Found Search(Board& b) {
  AI* ai = b.g.f.world().CreateObject("AI")->AddComponent<AI>();
  Found out;
  out.any = ai->FindMove(*b.field);
  out.tip = ai->TipItem();
  out.direction = ai->vDirection;
  out.hint = ai->GetCombine();
  return out;
}

void ExpectDirection(const Found& f, float x, float y) {
  EXPECT_NEAR(f.direction.x, x, 1e-5);
  EXPECT_NEAR(f.direction.y, y, 1e-5);
}

// The two colours a test is about; 2 to 5 stand for "anything else" (a candy has six colours).
constexpr int A = 0, B = 1;

TEST(AI, AThreeMadeByMovingUpHintsAtTheItemBelowWithDirectionUp) {
  // Row 0: A A B; the A below the B moves up and completes the line.
  Board b(3, 2, {A, A, B, 3, 4, A});
  Found f = Search(b);
  ASSERT_TRUE(f.any);
  EXPECT_EQ(f.tip, b.at(2, 1));
  ExpectDirection(f, 0, 1);
  EXPECT_EQ(Sorted(f.hint), Sorted({b.at(2, 1), b.at(1, 0), b.at(0, 0)}));
}

TEST(AI, EachWayOfMovingIntoALineGivesItsDirection) {
  struct Case {
    const char* what;
    int cols, rows;
    std::vector<int> colours;
    int tipCol, tipRow;
    float x, y;
  };
  const Case cases[] = {
      {"from above, down", 3, 2, {3, 4, A, A, A, B}, 2, 0, 0, -1},
      {"from the right, left (vertical line above)", 2, 3, {A, 3, A, 4, B, A}, 1, 2, -1, 0},
      {"from the left, right (vertical line below)", 2, 3, {A, B, 3, A, 4, A}, 0, 0, 1, 0},
      {"along the line from the left", 4, 1, {A, B, A, A}, 0, 0, 1, 0},
      {"along the column from below", 1, 4, {A, A, B, A}, 0, 3, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board b(c.cols, c.rows, c.colours);
    Found f = Search(b);
    ASSERT_TRUE(f.any);
    EXPECT_EQ(f.tip, b.at(c.tipCol, c.tipRow));
    ExpectDirection(f, c.x, c.y);
    EXPECT_EQ(f.hint.size(), 3u);
  }
}

TEST(AI, ASquareBlockHintWhereNoLineCanBeMade) {
  // A A -
  // A B A   the A on the right completes the block; the A above the B stays put (its square
  // lets nothing out), and no square stands above the right-hand A, so no line can be made.
  Board b(3, 2, {A, A, -1, A, B, A}, [](level::SquareBlocks& c, int col, int row) {
    if (col == 2 && row == 0) c.block = level::SquareTypes::NONE;
  });
  b.field->GetSquare(1, 0)->canMoveOut = false;
  Found f = Search(b);
  ASSERT_TRUE(f.any);
  EXPECT_EQ(f.tip, b.at(2, 1));
  ExpectDirection(f, -1, 0);
  EXPECT_EQ(Sorted(f.hint), Sorted({b.at(2, 1), b.at(0, 0), b.at(1, 0), b.at(0, 1)}));
}

TEST(AI, TheCrossMovesTheOddNeighbourIntoTheMiddle) {
  struct Case {
    const char* what;
    std::vector<int> colours;  // 3 x 3
    int tipCol, tipRow;
    float x, y;
  };
  // The B in the middle has A on three or four sides; the patterns that need two in a row on one
  // side find nothing here.
  const Case cases[] = {
      {"left, right and below: the one below moves up", {2, B, 3, A, B, A, 4, A, 5}, 1, 2, 0, 1},
      {"left, right and above: the one above moves down", {2, A, 3, A, B, A, 4, B, 5}, 1, 0, 0, -1},
      {"above, below and left: the left one moves right", {2, A, 3, A, B, B, 4, A, 5}, 0, 1, 1, 0},
      {"above, below and right: the right one moves left",
       {2, A, 3, B, B, A, 4, A, 5},
       2,
       1,
       -1,
       0},
      {"all four: the one below moves up", {2, A, 3, A, B, A, 4, A, 5}, 1, 2, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board b(3, 3, c.colours);
    Found f = Search(b);
    ASSERT_TRUE(f.any);
    EXPECT_EQ(f.tip, b.at(c.tipCol, c.tipRow));
    ExpectDirection(f, c.x, c.y);
  }
}

TEST(AI, TwoNeighbouringBonusItemsAndNothingElseGiveTheBonusPair) {
  Board b(2, 1, {3, 4});
  b.at(0, 0)->currentType = level::ItemsTypes::HORIZONTAL_STRIPED;
  b.at(1, 0)->currentType = level::ItemsTypes::PACKAGE;
  Found f = Search(b);
  ASSERT_TRUE(f.any);
  EXPECT_EQ(f.tip, b.at(0, 0));
  ExpectDirection(f, 1, 0);
  EXPECT_EQ(f.hint, (std::vector<Item*>{b.at(0, 0), b.at(1, 0)}));

  // A time bomb is no partner for a swap of two bonus items.
  Board bomb(2, 1, {3, 4});
  bomb.at(0, 0)->currentType = level::ItemsTypes::TimeBomb;
  bomb.at(1, 0)->currentType = level::ItemsTypes::TimeBomb;
  EXPECT_FALSE(Search(bomb).any);
}

TEST(AI, AMulticolourNextToAnyItemIsTheLastResort) {
  Board b(2, 1, {3, 4});
  b.at(1, 0)->currentType = level::ItemsTypes::MULTICOLOR;
  Found f = Search(b);
  ASSERT_TRUE(f.any);
  EXPECT_EQ(f.hint, (std::vector<Item*>{b.at(0, 0), b.at(1, 0)}));
  EXPECT_EQ(f.tip, b.at(1, 0)) << "the multicolour is the one to drag";
  ExpectDirection(f, -1, 0);

  Board alone(2, 1, {3, -1});
  alone.at(0, 0)->currentType = level::ItemsTypes::MULTICOLOR;
  EXPECT_FALSE(Search(alone).any) << "a multicolour with no item beside it has no move";
}

TEST(AI, AClosedSideOnTheWayToAPatternSquareMakesThePatternFail) {
  struct Case {
    const char* what;
    int col, row, side;
  };
  // The field of the moving-up test: row 0 A A B, the A below the B moves up.
  const Case cases[] = {
      {"between the moving item and its target", 2, 0, level::SquareBlocks::kBottom},
      {"between the target and the first standing item", 2, 0, level::SquareBlocks::kLeft},
      {"between the two standing items", 1, 0, level::SquareBlocks::kLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board b(3, 2, {A, A, B, 3, 4, A}, [&c](level::SquareBlocks& cell, int col, int row) {
      if (col == c.col && row == c.row) cell.separatorIndexes[static_cast<size_t>(c.side)] = true;
    });
    EXPECT_FALSE(Search(b).any);
  }
  Board open(3, 2, {A, A, B, 3, 4, A});
  EXPECT_TRUE(Search(open).any) << "without the bar the move is there";
}

TEST(AI, NothingToFindOnAFieldWithoutAPattern) {
  Board b(3, 3, {A, B, 2, B, A, 3, 4, 5, 2});
  Found f = Search(b);
  EXPECT_FALSE(f.any);
  EXPECT_TRUE(f.hint.empty());
}

}  // namespace
}  // namespace gumdrop::ai
