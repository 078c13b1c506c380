// The tutorials' prediction: the one swap on the field that makes a given bonus item, and where
// the tutorial hand points.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai/AI.h"
#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "items/Item.h"
#include "matching/BonusItemPrediction.h"
#include "matching/Combine.h"
#include "pool/ObjectPooler.h"
#include "support/GameHarness.h"

namespace gumdrop::matching {
namespace {

using items::Item;
using level::GameState;
using level::ItemsTypes;

// Starts a level to get a field and then empties it, so a test works with just the items it lays.
// The field pointer is borrowed from the running level and is good only while game lives.
class BonusItemPredictionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<harness::GameHarness>();
    ASSERT_TRUE(game->PlayLevel(1));
    field = game->levelManager()->field();
    ASSERT_NE(field, nullptr);
    game->EmptyField();
  }

  // Rows of colour digits from (1, 0); "." leaves the square empty.
  std::vector<std::vector<Item*>> Lay(const std::vector<std::string>& rows) {
    std::vector<std::vector<Item*>> at(rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c) {
        // The null goes in before the skip, so the result has the same shape as rows and a gap
        // reads as null.
        at[r].push_back(nullptr);
        if (rows[r][c] == '.') continue;
        engine::SceneObject* o = pool::ObjectPooler::Instance->GetPooledObject("Item", nullptr);
        Item* it = o->GetComponent<Item>();
        // The layout starts one column in, so its column index 2 is column 3 on the field; rows
        // are the same on both.
        blocks::Square* sq = field->GetSquare(static_cast<int>(c) + 1, static_cast<int>(r));
        // The link is made by hand in both directions: the item gets its square and field here,
        // and the square gets the item below.
        it->square = sq;
        it->field = field;
        sq->SetItem(it);
        o->transform().SetPosition(sq->transform().position());
        it->SetColor(rows[r][c] - '0');
        at[r][c] = it;
      }
    return at;
  }

  std::unique_ptr<harness::GameHarness> game;
  field::FieldBoard* field = nullptr;
};

TEST_F(BonusItemPredictionTest, FindsTheSwapThatMakesTheBonusAndPointsTheHand) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int moverRow;      // row (in the layout) of the item to drag, column 3 of the layout
    float directionY;  // the drag on screen: up is +1
  };
  // A row of four 0s broken by a 1, with a 0 above or below the 1: swapping that 0 in makes
  // five in a row.
  const Case cases[] = {
      {"the 0 below moves up", {"00100", "..0.."}, 1, 1.0f},
      {"the 0 above moves down", {"..0..", "00100"}, 0, -1.0f},
  };
  ai::AI* ai = ai::AI::THIS;
  ASSERT_NE(ai, nullptr) << "the level scene has a move finder";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp empties the field once per test, not per case, so the first layout has to go before
    // the second is laid.
    game->EmptyField();
    auto at = Lay(c.rows);
    EXPECT_TRUE(BonusItemPrediction::PridictCombines(*field, true, ItemsTypes::MULTICOLOR).empty())
        << "no sideways swap makes five in a row";
    // Besides returning the items, this call sets the tip item and the drag direction that are
    // read from the AI further down.
    std::vector<Item*> found = BonusItemPrediction::IsItemPredicted(ItemsTypes::MULTICOLOR);
    // Only six items lie on the field, so one of them is listed twice: it belongs to the row and
    // to the swapped pair.
    ASSERT_EQ(found.size(), 7u) << "the five of the row, then the two swapped items";
    Item* mover = at[static_cast<size_t>(c.moverRow)][2];
    Item* other = at[static_cast<size_t>(1 - c.moverRow)][2];
    std::vector<Item*> pair{found[5], found[6]};
    EXPECT_TRUE(std::find(pair.begin(), pair.end(), mover) != pair.end());
    EXPECT_TRUE(std::find(pair.begin(), pair.end(), other) != pair.end());
    EXPECT_EQ(ai->TipItem(), mover);
    EXPECT_NEAR(ai->vDirection.x, 0.0f, 1e-5);
    EXPECT_NEAR(ai->vDirection.y, c.directionY, 1e-5);
    // The colours are back as they were.
    EXPECT_EQ(mover->color(), 0);
    EXPECT_EQ(other->color(), 1);
  }
}

TEST_F(BonusItemPredictionTest, AMulticolourIsNeverTriedAndKeepsItsLook) {
  auto at = Lay({"00.00", "..1.."});
  engine::SceneObject* o = pool::ObjectPooler::Instance->GetPooledObject("MULTICOLOR", nullptr);
  Item* multi = o->GetComponent<Item>();
  // Square (3, 0) is the gap in 00.00, so the multicolour sits just where a swap with the 1 below
  // would be tried for an ordinary item.
  blocks::Square* sq = field->GetSquare(3, 0);
  multi->square = sq;
  multi->field = field;
  sq->SetItem(multi);
  // Look and colour are taken before the prediction, so a try that recoloured the item without
  // putting it back would show as a difference.
  const engine::Sprite* look = multi->GetSprite();
  const int colour = multi->color();
  EXPECT_TRUE(BonusItemPrediction::IsItemPredicted(ItemsTypes::MULTICOLOR).empty());
  EXPECT_EQ(multi->GetSprite(), look);
  EXPECT_EQ(multi->color(), colour);
  EXPECT_EQ(at[1][2]->color(), 1);
}

TEST_F(BonusItemPredictionTest, StripedAsksForEitherStripedKindAndNothingMeansEmpty) {
  // Swapping the 1 in 0010 with the 0 below it makes 0000; the four of the row plus the two
  // swapped items give the six expected.
  Lay({"0010", "..0."});
  std::vector<Item*> found = BonusItemPrediction::IsItemPredicted(ItemsTypes::HORIZONTAL_STRIPED);
  ASSERT_EQ(found.size(), 6u) << "four in a row makes a striped item of either direction";
  EXPECT_TRUE(BonusItemPrediction::IsItemPredicted(ItemsTypes::MULTICOLOR).empty());
  EXPECT_TRUE(BonusItemPrediction::IsItemPredicted(ItemsTypes::PACKAGE).empty());

  Combine c;
  // A vertical result answers a horizontal request, since either stripe counts, while a request
  // for PACKAGE needs PACKAGE itself.
  c.nextType = ItemsTypes::VERTICAL_STRIPED;
  EXPECT_TRUE(BonusItemPrediction::GetConditionByType(c, ItemsTypes::HORIZONTAL_STRIPED));
  EXPECT_FALSE(BonusItemPrediction::GetConditionByType(c, ItemsTypes::PACKAGE));
  c.nextType = ItemsTypes::PACKAGE;
  EXPECT_TRUE(BonusItemPrediction::GetConditionByType(c, ItemsTypes::PACKAGE));
}

}  // namespace
}  // namespace gumdrop::matching
