// Ingredients on a level with ingredient goals (level 4: two spawners that throw them): never
// onto the bottom square of a sequence, never while one of the same goal is on the field, and
// nothing but plain candies once the goals are reached.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "blocks/AnimateItems.h"
#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "items/Item.h"
#include "pool/ObjectPooler.h"
#include "support/GameHarness.h"
#include "targets/TargetCounter.h"

namespace gumdrop::gentest {
namespace {

using blocks::Square;
using items::Item;
using level::GameState;
using level::ItemsTypes;

class IngredientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<harness::GameHarness>();
    game->SetLives(5);
    game->OpenLevelFromMap(4);
    ASSERT_TRUE(game->PressPlay("MenuPlay"));
    ASSERT_TRUE(game->StepUntilState(GameState::Playing));
    field = game->levelManager()->field();
    ASSERT_NE(field, nullptr);
    ASSERT_FALSE(game->levelManager()
                     ->levelData->GetTargetsByAction(level::CollectingTypes::ReachBottom)
                     .empty());
    for (Square* sq : field->GetSquares()) {
      if (!sq || sq->IsNone() || !sq->CanGoInto()) continue;
      if (sq->orderInSequence == 0 && !bottom) bottom = sq;
      if (sq->orderInSequence > 0 && !upper) upper = sq;
    }
    ASSERT_NE(bottom, nullptr);
    ASSERT_NE(upper, nullptr);
  }

  // Empties a square without a refill, then lets `make` create an item for it (while playing, a
  // new item stays unlinked until it has fallen in); returns the new item's kind and keeps it.
  template <class F>
  ItemsTypes Make(Square* sq, F make) {
    if (sq->item) pool::ObjectPooler::Instance->PutBack(sq->item->gameObject());
    sq->item = nullptr;
    made = make();
    EXPECT_NE(made, nullptr);
    if (made) sq->item = made;
    return made ? made->currentType : ItemsTypes::INGREDIENT;
  }

  Item* made = nullptr;

  std::unique_ptr<harness::GameHarness> game;
  field::FieldBoard* field = nullptr;
  Square* bottom = nullptr;
  Square* upper = nullptr;
};

TEST_F(IngredientTest, NeverOnTheBottomOfASequence) {
  for (int i = 0; i < 200; ++i) ASSERT_EQ(bottom->GetIngredientItem(), nullptr);
  for (level::IngredientType t :
       {level::IngredientType::ingredient_01, level::IngredientType::ingredient_02}) {
    EXPECT_EQ(Make(bottom, [&] { return bottom->GenIngredientOneByOne(t); }), ItemsTypes::NONE)
        << "a plain candy instead";
  }
}

TEST_F(IngredientTest, ASpawnerThrowsOneOnlyWhileNoneOfItsGoalIsOnTheField) {
  EXPECT_EQ(
      Make(upper,
           [&] { return upper->GenIngredientOneByOne(level::IngredientType::ingredient_01); }),
      ItemsTypes::INGREDIENT);
  // It shows its goal's picture, by which the goal (and the spawner) know it.
  level::IGoalCounter* goal = nullptr;
  for (level::IGoalCounter* c :
       game->levelManager()->levelData->GetTargetsByAction(level::CollectingTypes::ReachBottom))
    if (c->extraObject && c->extraObject->path.find("ingredient_01") != std::string::npos) goal = c;
  ASSERT_NE(goal, nullptr);
  EXPECT_EQ(made->GetSprite(), goal->extraObject);
  // Another square asks: one of that goal is on the field, so a plain candy comes.
  Square* other = nullptr;
  for (Square* sq : field->GetSquares())
    if (sq && sq != upper && !sq->IsNone() && sq->CanGoInto() && sq->orderInSequence > 0)
      other = sq;
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(
      Make(other,
           [&] { return other->GenIngredientOneByOne(level::IngredientType::ingredient_01); }),
      ItemsTypes::NONE);
  // The other goal's ingredient is still wanted.
  EXPECT_EQ(
      Make(other,
           [&] { return other->GenIngredientOneByOne(level::IngredientType::ingredient_02); }),
      ItemsTypes::INGREDIENT);
}

TEST_F(IngredientTest, OneFlyingToItsGoalCountsAsPresent) {
  level::IGoalCounter* goal = nullptr;
  for (level::IGoalCounter* c :
       game->levelManager()->levelData->GetTargetsByAction(level::CollectingTypes::ReachBottom))
    if (c->extraObject && c->extraObject->path.find("ingredient_02") != std::string::npos) goal = c;
  ASSERT_NE(goal, nullptr);
  blocks::AnimateItems* flying =
      blocks::AnimateItems::Launch(game->world(), goal->extraObject, {0, 0, 0}, {1, 1, 1}, 0);
  game->levelManager()->animateItems.emplace_back(flying);
  EXPECT_EQ(
      Make(upper,
           [&] { return upper->GenIngredientOneByOne(level::IngredientType::ingredient_02); }),
      ItemsTypes::NONE);
  game->levelManager()->animateItems.clear();
  EXPECT_EQ(
      Make(upper,
           [&] { return upper->GenIngredientOneByOne(level::IngredientType::ingredient_02); }),
      ItemsTypes::INGREDIENT);
}

TEST_F(IngredientTest, OnceTheGoalsAreReachedOnlyPlainCandiesCome) {
  for (level::IGoalCounter* c : game->levelManager()->levelData->GetTargetCounters())
    c->changeCount(-c->count);
  ASSERT_TRUE(game->levelManager()->levelData->IsTotalTargetReached());
  for (int i = 0; i < 50; ++i)
    ASSERT_EQ(Make(upper, [&] { return upper->GenIngredientOneByOne(); }), ItemsTypes::NONE);
  // An entry spawner's refill gives plain candies only.
  Square* spawner = nullptr;
  for (Square* sq : field->GetSquares())
    if (sq && sq->isSpawnerPoint) spawner = sq;
  ASSERT_NE(spawner, nullptr);
  for (int i = 0; i < 30; ++i) {
    pool::ObjectPooler::Instance->PutBack(spawner->item->gameObject());
    spawner->SetItem(nullptr);
    game->Step();
    ASSERT_NE(spawner->item, nullptr);
    EXPECT_EQ(spawner->item->currentType, ItemsTypes::NONE);
  }
}

}  // namespace
}  // namespace gumdrop::gentest
