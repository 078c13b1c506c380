// The move finder as it stands: the look-up of a ready-made 2 × 2 block of one colour, the hint's
// item, and the possible-move check the level controller starts (which finds nothing yet).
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

TEST(AI, TheControllerStartsACheckWhenTheLevelIsPreparedAndWhenPlayBeginsAndItEndsAtOnce) {
  harness::GameHarness game;
  ASSERT_NE(AI::THIS, nullptr) << "the game scene has a move finder";
  EXPECT_EQ(AI::THIS->checksStarted, 0) << "nothing to check on the map";
  ASSERT_TRUE(game.PlayLevel(1));
  EXPECT_EQ(AI::THIS->checksStarted, 2) << "one on PrepareGame, one on Playing";

  engine::TaskHandle check = AI::THIS->StartTask(AI::THIS->CheckPossibleCombines());
  EXPECT_FALSE(AI::THIS->IsTaskRunning(check)) << "the placeholder check runs to its end at once";
  EXPECT_EQ(AI::THIS->checksStarted, 3);
}

}  // namespace
}  // namespace gumdrop::ai
