// Level 1 (9 x 9, 20 moves) in play, its first fill replaced by candies laid out by hand so that
// nothing lines up: the turn tests then place the few candies a case needs.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "items/Item.h"
#include "pool/ObjectPooler.h"
#include "support/GameHarness.h"

namespace gumdrop::turn_tests {

// A colour for every cell that makes no line of three: neighbours along a row differ by 1 and
// along a column by 2 (of five colours).
inline int BaseColor(int col, int row) {
  return (col + 2 * row) % 5;
}

class HandLaidLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<harness::GameHarness>();
    ASSERT_TRUE(game->PlayLevel(1));
    ASSERT_TRUE(game->StepUntilStill());
    lm = game->levelManager();
    field = lm->field();
    pool = pool::ObjectPooler::Instance.get();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(pool, nullptr);
    game->EmptyField();
    for (int row = 0; row < 9; ++row)
      for (int col = 0; col < 9; ++col)
        if (!field->GetSquare(col, row)->IsNone())
          game->PlaceItem("Item", col, row, BaseColor(col, row));
    game->Step();
  }

  items::Item* At(int col, int row) const { return field->GetSquare(col, row)->item.get(); }

  std::unique_ptr<harness::GameHarness> game;
  core::LevelManager* lm = nullptr;
  field::FieldBoard* field = nullptr;
  pool::ObjectPooler* pool = nullptr;
};

}  // namespace gumdrop::turn_tests
