// The three booster buttons of a level's start menu: ticking, unticking, a fresh start menu,
// and what a ticked booster does once the level starts.
#include <gtest/gtest.h>

#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "gui/BoostIcon.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/TextLabel.h"
#include "items/Item.h"
#include "level/LevelData.h"
#include "support/GameHarness.h"
#include "system/SoundBase.h"

namespace gumdrop {
namespace {

using level::BoostType;
using level::GameState;
using level::ItemsTypes;

// Drives the booster buttons of the start menu, which the fixture opens on level 1 with two of
// each of the three boosters owned. Ticking a button sets a counter on the level's controller and
// leaves the stored amount alone. Starting the level then turns the counter into bonus candies and
// takes one from the stored amount. The tests follow this path from the tick to the field, and
// also cover what breaks it off: unticking, another level's menu and an empty stock.
class PreLevelBoostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lm = game.levelManager();
    ASSERT_NE(lm, nullptr);
    game.SetLives(5);
    // The stored amount is kept under the kind's own name, so the tests below can read and write
    // it as "Stripes" or "MulticolorCandy".
    for (BoostType t : {BoostType::Packages, BoostType::Stripes, BoostType::MulticolorCandy})
      game.SetInt(std::string(level::EnumName(t)), 2);
    game.OpenLevelFromMap(1);
    ASSERT_TRUE(game.MenuShowing("MenuPlay"));
  }
  gui::BoostIcon* Button(BoostType t) {
    gui::BoostIcon* b = game.BoostButton(t);
    EXPECT_NE(b, nullptr) << level::EnumName(t);
    return b;
  }

  harness::GameHarness game;
  core::LevelManager* lm = nullptr;
};

TEST_F(PreLevelBoostTest, TickingSetsTheCounterOfItsKindAndUntickingClearsIt) {
  struct Case {
    BoostType type;
    // A pointer to member lets each row name the controller's counter it is about; lm->*c.counter
    // reads it.
    int core::LevelManager::*counter;
    int ticked;
  };
  // Two of each kind are owned, yet the last row expects 1: the counter holds what one tick gives,
  // not the amount in stock.
  const Case cases[] = {{BoostType::Packages, &core::LevelManager::BoostPackage, 2},
                        {BoostType::Stripes, &core::LevelManager::BoostStriped, 2},
                        {BoostType::MulticolorCandy, &core::LevelManager::BoostColorfullBomb, 1}};
  for (const Case& c : cases) {
    gui::BoostIcon* b = Button(c.type);
    b->ActivateBoost();
    EXPECT_EQ(lm->*c.counter, c.ticked) << level::EnumName(c.type);
    EXPECT_TRUE(b->checkOn);
    EXPECT_TRUE(b->check->activeSelf()) << "the tick shows";
    b->ActivateBoost();
    EXPECT_EQ(lm->*c.counter, 0) << level::EnumName(c.type);
    EXPECT_FALSE(b->check->activeSelf());
  }
  EXPECT_EQ(game.GetInt("Stripes"), 2) << "ticking spends nothing";
}

TEST_F(PreLevelBoostTest, AnotherLevelsStartMenuBeginsWithNothingTicked) {
  Button(BoostType::Stripes)->ActivateBoost();
  Button(BoostType::Packages)->ActivateBoost();
  // Set by hand, since no button pressed here ticks it; opening the next start menu must clear it
  // all the same.
  lm->BoostMarmalade = 1;
  ASSERT_TRUE(game.PressClose("MenuPlay"));
  game.OpenLevelFromMap(2);
  EXPECT_EQ(lm->BoostStriped, 0);
  EXPECT_EQ(lm->BoostPackage, 0);
  EXPECT_EQ(lm->BoostColorfullBomb, 0);
  EXPECT_EQ(lm->BoostMarmalade, 0);
  EXPECT_FALSE(Button(BoostType::Stripes)->checkOn);
  EXPECT_FALSE(Button(BoostType::Stripes)->check->activeSelf());
}

TEST_F(PreLevelBoostTest, TheCountShowsAndAKindNotOwnedOffersTheShop) {
  gui::BoostIcon* b = Button(BoostType::MulticolorCandy);
  EXPECT_EQ(b->boostCount->text, "2");
  EXPECT_TRUE(b->counter->activeSelf());
  EXPECT_FALSE(b->plus->activeSelf());
  // The stock is emptied while the button is already showing, so the press has to go by the amount
  // stored now and not by the "2" on its label.
  game.SetInt("MulticolorCandy", 0);
  b->ActivateBoost();
  EXPECT_TRUE(game.MenuShowing("BoostShop"));
  EXPECT_FALSE(b->checkOn);
  EXPECT_TRUE(b->plus->activeSelf()) << "none owned: the plus invites to buy";
}

TEST_F(PreLevelBoostTest, ATickedBoosterTurnsCandiesIntoBonusesWhenTheLevelStartsAndIsSpent) {
  Button(BoostType::Stripes)->ActivateBoost();
  // Clears the sounds made so far, so the count below covers only the start of the level.
  system::SoundBase::Reset();
  ASSERT_TRUE(game.PressPlay("MenuPlay"));
  ASSERT_TRUE(game.StepUntilState(GameState::Playing));
  EXPECT_EQ(system::SoundBase::Count("appearStipedColorBomb"), 0)
      << "bonuses made while the level is prepared appear without the sound";
  auto isStriped = [](ItemsTypes t) {
    return t == ItemsTypes::HORIZONTAL_STRIPED || t == ItemsTypes::VERTICAL_STRIPED;
  };
  // Striped candies written into the level would be counted on the field too, so they are counted
  // first and taken as the base.
  int placed = 0;  // the designer's own striped candies
  for (const level::SquareBlocks& cell : lm->levelData->fields.front().levelSquares)
    placed += isStriped(cell.item.ItemType);
  int striped = 0;
  for (items::Item* it : lm->field()->GetItems()) striped += isStriped(it->currentType);
  // One tick set the counter to 2, so with 3 striped candies in the design the field would hold 5.
  // The stock falls only from 2 to 1, because a tick costs one booster however many candies it
  // makes.
  EXPECT_EQ(striped, placed + 2);
  EXPECT_EQ(game.GetInt("Stripes"), 1);
  EXPECT_EQ(game.GetInt("Packages"), 2) << "not ticked, not spent";
}

}  // namespace
}  // namespace gumdrop
