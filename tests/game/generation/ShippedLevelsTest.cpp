// Every level the game ships opens with all its fields full and no ready-made line or 2 × 2
// block, and refills an emptied entry square.
#include <gtest/gtest.h>

#include "ai/AI.h"
#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "matching/CombineManager.h"
#include "pool/ObjectPooler.h"
#include "support/GameHarness.h"

namespace gumdrop::gentest {
namespace {

using blocks::Square;
using level::GameState;

TEST(ShippedLevels, EveryLevelOpensFullWithoutAMatchAndRefillsItsEntries) {
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(testing::Message() << "level " << n);
    // A harness built inside the loop gives each level its own game, torn down before the next one
    // opens. A failed ASSERT below leaves the whole test, so later levels then go unchecked.
    harness::GameHarness game;
    game.SetLives(5);
    game.OpenLevelFromMap(n);
    ASSERT_TRUE(game.PressPlay("MenuPlay"));
    ASSERT_TRUE(game.StepUntilState(GameState::Playing, 3000));
    for (const auto& ref : game.levelManager()->fieldBoards) {
      field::FieldBoard* f = ref.get();
      ASSERT_NE(f, nullptr);
      EXPECT_TRUE(f->itemsReady);
      Square* entry = nullptr;
      for (Square* sq : f->GetSquares()) {
        // A square with something solid above it may stay empty, so it is neither checked for an
        // item nor picked as the entry.
        if (!sq || sq->IsNone() || !sq->CanGoInto() || sq->IsHaveSolidAbove()) continue;
        EXPECT_NE(sq->item, nullptr) << sq->ToString();
        if (sq->isEnterPoint && !entry) entry = sq;
      }
      matching::CombineManager m;
      EXPECT_TRUE(m.GetCombines(*f, level::ItemsTypes::NONE).empty());
      EXPECT_EQ(ai::AI::GetMarmaladeCombines(*f), nullptr);
      // Only the current field is tested for refilling; other fields, or one with no eligible
      // entry, end with the checks above.
      if (f != game.levelManager()->field() || !entry) continue;
      // The item goes back to the pool first, because SetItem(nullptr) drops the link used to
      // reach its object.
      pool::ObjectPooler::Instance->PutBack(entry->item->gameObject());
      entry->SetItem(nullptr);
      game.Step();
      EXPECT_NE(entry->item, nullptr) << "the entry square refills";
    }
  }
}

}  // namespace
}  // namespace gumdrop::gentest
