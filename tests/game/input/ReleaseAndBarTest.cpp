// A drag ends wherever the finger lets go, and the booster bar never stays locked by a booster
// that is no longer waiting.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "gui/BoostIcon.h"
#include "gui/MenuReference.h"
#include "gumdrop/engine/EventSystem.h"
#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/World.h"
#include "items/Item.h"
#include "level/LevelData.h"
#include "support/GameHarness.h"

namespace gumdrop {
namespace {

using core::LevelManager;
using engine::Vec2;
using level::BoostType;
using level::GameState;

// The count is stored under the booster's enum name, the same key the tests read back as "Bomb",
// so a test can stock a booster without going through the shop.
void Own(harness::GameHarness& game, BoostType type, int count) {
  game.SetInt(std::string(level::EnumName(type)), count);
}

TEST(Release, ASlowDragLetGoOverTheBoosterBarIsOverAndALaterSlideOnTheBarSwapsNothing) {
  harness::GameHarness game;
  ASSERT_TRUE(game.PlayLevel(1));
  ASSERT_TRUE(game.StepUntilStill());
  LevelManager* lm = game.levelManager();
  field::FieldBoard* f = lm->field();
  Own(game, BoostType::Bomb, 1);
  gui::BoostIcon* bomb = game.BoostButton(BoostType::Bomb);
  ASSERT_NE(bomb, nullptr);
  const Vec2 button = game.UiPixel(*bomb->gameObject());

  // The bottom-row candy nearest above the bomb button.
  int col = -1;
  // Squares that are missing or empty are skipped, and col stays at -1 until the first candy is
  // found. The comparison is strict, so of two equally near columns the lower one is kept.
  for (int c = 0; c < f->fieldData.maxCols; ++c) {
    blocks::Square* sq = f->GetSquare(c, 8);
    if (!sq || !sq->item) continue;
    if (col < 0 || std::fabs(game.CellPixel(c, 8).x - button.x) <
                       std::fabs(game.CellPixel(col, 8).x - button.x))
      col = c;
  }
  // The next line indexes the field with col, so a bottom row without candies has to stop the test
  // here.
  ASSERT_GE(col, 0);
  items::Item* candy = f->GetSquare(col, 8)->item.get();
  const int limit = lm->levelData->limit, wrong = lm->wrongMatchSounds;

  // Slowly, a twentieth of a square at a time: never fast enough to pick a neighbour.
  const float perUnit = std::fabs(game.CellPixel(1, 4).x - game.CellPixel(0, 4).x) / 1.2f;
  const float step = 0.05f * perUnit;
  Vec2 at = game.CellPixel(col, 8);
  game.PointerDown(at);
  ASSERT_TRUE(candy->dragThis);
  auto towards = [&](Vec2 to) {
    // Each pass moves one step along the straight line to the goal. The loop ends once the rest is
    // no longer than a step, and the final move lands exactly on the goal. The distance divided by
    // is larger than step, so it cannot be zero here.
    while (Vec2::Distance(at, to) > step) {
      at = at + (to - at) / Vec2::Distance(at, to) * step;
      game.PointerMove(at);
    }
    at = to;
    game.PointerMove(at);
  };
  towards(button);
  // The release must really happen over the interface. Without this check the test could pass with
  // a finger that is still over the field.
  ASSERT_TRUE(engine::EventSystem::IsPointerOverUI(game.world(), button)) << "over the bar";
  game.PointerUp(at);
  EXPECT_FALSE(candy->dragThis) << "letting go over the bar ends the drag";
  // The press began on the candy, so letting go over the bomb button must not arm the bomb,
  // although one is owned.
  EXPECT_EQ(lm->ActivatedBoostType(), BoostType::None);

  // A press on the button and a quick slide along the bar, let go beside the bar.
  game.PointerDown(button);
  game.PointerMove(button + Vec2{0.5f * perUnit, 0});
  // The finger leaves the bar here, so the release that follows is not on the button where the
  // press began.
  game.PointerMove(button + Vec2{0.5f * perUnit, -4 * perUnit});
  game.PointerUp(button + Vec2{0.5f * perUnit, -4 * perUnit});
  ASSERT_TRUE(game.StepUntilStill());
  // Item pointers are compared, so another candy of the same colour on this square would not pass.
  EXPECT_EQ(f->GetSquare(col, 8)->item.get(), candy) << "the candy stayed where it was";
  EXPECT_EQ(lm->moveID, 0);
  EXPECT_EQ(lm->levelData->limit, limit) << "no move was spent";
  EXPECT_EQ(lm->wrongMatchSounds, wrong) << "no swap was even tried";
}

TEST(BoosterBar, ABoosterArmedWhenALevelIsLostLeavesTheNextLevelsBarUnlockedAndUnspent) {
  harness::GameHarness game;
  ASSERT_TRUE(game.PlayLevel(1));
  LevelManager* lm = game.levelManager();
  // Stock for all three means that the press on FreeMove at the end can arm it instead of opening
  // the shop.
  for (BoostType t : {BoostType::Bomb, BoostType::FreeMove, BoostType::ExplodeArea})
    Own(game, t, 1);
  game.BoostButton(BoostType::Bomb)->ActivateBoost();
  ASSERT_EQ(lm->ActivatedBoostType(), BoostType::Bomb);
  // The lock has to exist before the level is lost, otherwise finding the bar unlocked afterwards
  // would prove nothing.
  ASSERT_TRUE(game.BoostButton(BoostType::FreeMove)->Locked());
  ASSERT_TRUE(game.LoseLevel());

  // The level is started again in the same harness and lm is still used, so anything the lost
  // level left armed or locked would show up below.
  ASSERT_TRUE(game.PlayLevel(1));
  EXPECT_EQ(lm->ActivatedBoostType(), BoostType::None);
  for (auto& b : lm->InGameBoosts)
    EXPECT_FALSE(b->Locked()) << level::EnumName(b->type) << " is locked in the new level";
  EXPECT_EQ(game.GetInt("Bomb"), 1) << "the bomb was never used";
  game.BoostButton(BoostType::FreeMove)->ActivateBoost();
  EXPECT_EQ(lm->ActivatedBoostType(), BoostType::FreeMove) << "another booster can be armed";
}

TEST(BoosterBar, ABoosterClearedOutsidePlayUnlocksTheBarWithoutSpendingIt) {
  const GameState states[] = {GameState::Pause, GameState::WaitAfterClose, GameState::PreFailed,
                              GameState::GameOver};
  for (GameState s : states) {
    SCOPED_TRACE(level::EnumName(s));
    // A new game for each state, so neither stock nor a lock carries over from the state before.
    harness::GameHarness game;
    ASSERT_TRUE(game.PlayLevel(1));
    LevelManager* lm = game.levelManager();
    Own(game, BoostType::Bomb, 1);
    Own(game, BoostType::FreeMove, 1);
    game.BoostButton(BoostType::Bomb)->ActivateBoost();
    ASSERT_TRUE(game.BoostButton(BoostType::FreeMove)->Locked());
    // The state changes while the bomb is still armed. Clearing it first would test a booster
    // cleared in play, which is a different case.
    lm->SetGameStatus(s);
    lm->SetActivatedBoost(nullptr);
    EXPECT_EQ(lm->ActivatedBoostType(), BoostType::None);
    for (auto& b : lm->InGameBoosts) EXPECT_FALSE(b->Locked()) << level::EnumName(b->type);
    EXPECT_EQ(game.GetInt("Bomb"), 1) << "not spent outside play";
  }
}

}  // namespace
}  // namespace gumdrop
