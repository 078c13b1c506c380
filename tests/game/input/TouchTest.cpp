// Touches on the level as the player makes them: the pointer is fed to the engine's input at
// screen pixels, so every test goes through the camera, the interface hit test and the item
// colliders like a finger does.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "blocks/Square.h"
#include "core/BoostAnimation.h"
#include "core/InputHandler.h"
#include "core/LevelManager.h"
#include "core/ScriptedSwap.h"
#include "core/TutorialManager.h"
#include "field/FieldBoard.h"
#include "gui/BoostIcon.h"
#include "gui/BoostShop.h"
#include "gumdrop/engine/EventSystem.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/UIElement.h"
#include "gumdrop/engine/World.h"
#include "items/Item.h"
#include "level/LevelData.h"
#include "level/TargetObject.h"
#include "pool/ObjectPooler.h"
#include "support/GameHarness.h"
#include "system/AdditionalSettings.h"
#include "targets/TargetCounter.h"

namespace gumdrop {
namespace {

using blocks::Square;
using core::LevelManager;
using engine::Vec2;
using engine::Vec3;
using items::Item;
using level::BoostType;
using level::GameState;
using level::ItemsTypes;

// Fixture that owns one running game and keeps raw pointers into it. A test calls Play before
// anything else. Calling Play again destroys the old game, so items, squares and buttons fetched
// earlier must not be used after it.
class TouchTest : public ::testing::Test {
 protected:
  void Play(int level) {
    // Resetting first matters: assigning the new harness alone would construct it while the old
    // one is still alive.
    game.reset();  // one game at a time
    game = std::make_unique<harness::GameHarness>();
    ASSERT_TRUE(game->PlayLevel(level));
    ASSERT_TRUE(game->StepUntilStill());
    lm = game->levelManager();
    field = lm->field();
    ASSERT_NE(field, nullptr);
  }
  // Null both for a square that does not exist and for one without an item. The pointer is plain,
  // so a test that watches an item past its destruction keeps an engine::Ref instead.
  Item* At(int col, int row) const {
    Square* sq = field->GetSquare(col, row);
    return sq ? sq->item.get() : nullptr;
  }
  // Replaces the item on a square with a pooled one of another kind.
  Item* Place(const char* tag, int col, int row) {
    // One frame runs before the item is handed back, so the caller's first touch comes after the
    // engine has stepped with it in place.
    Item* it = game->PlaceItem(tag, col, row);
    game->Step();
    return it;
  }
  // Presses a booster button the way a finger does: down and up over it.
  void Press(gui::BoostIcon* button) {
    ASSERT_NE(button, nullptr);
    const Vec2 at = game->UiPixel(*button->gameObject());
    game->PointerDown(at);
    game->PointerUp(at);
  }
  // Down and up at the same pixel with no move between, so a tap cannot turn into a swap.
  void Tap(int col, int row) {
    const Vec2 at = game->CellPixel(col, row);
    game->PointerDown(at);
    game->PointerUp(at);
  }
  // Holds the level in its tutorial state (a level without a tutorial would go on to play).
  void EnterTutorial() {
    game->world().FindObjectOfType<core::TutorialManager>()->SetEnabled(false);
    lm->SetGameStatus(GameState::Tutorial);
    // Confirms that the level stayed in the tutorial state and did not move on during the status
    // change itself.
    ASSERT_EQ(lm->gameStatus(), GameState::Tutorial);
  }
  // Null while no blast is under way. Tests use this both to see that a booster was placed and to
  // wait until its animation has ended.
  core::BoostAnimation* Explosion() const {
    return game->world().FindObjectOfType<core::BoostAnimation>();
  }

  // Owns the level manager and the field that the two pointers below refer to.
  std::unique_ptr<harness::GameHarness> game;
  LevelManager* lm = nullptr;
  field::FieldBoard* field = nullptr;
};

TEST_F(TouchTest, TheHandlerReportsWorldPositionsAndThePreviousMinusCurrentMovement) {
  Play(1);
  std::vector<std::pair<char, Vec2>> heard;
  // Adding a listener returns the handle needed to remove it again. The listeners write into the
  // local vector, so all three have to be removed before the test returns.
  auto down = core::InputHandler::OnDown += [&](Vec2 p) { heard.push_back({'d', p}); };
  auto move = core::InputHandler::OnMove += [&](Vec2 p) { heard.push_back({'m', p}); };
  auto up = core::InputHandler::OnUp += [&](Vec2 p) { heard.push_back({'u', p}); };
  const Vec3 a = field->GetSquare(2, 4)->transform().position();
  const Vec3 b = field->GetSquare(3, 4)->transform().position();
  game->PointerDown(game->ScreenPoint(a));
  game->PointerMove(game->ScreenPoint(b));
  game->PointerUp(game->ScreenPoint(b));
  core::InputHandler::OnDown -= down;
  core::InputHandler::OnMove -= move;
  core::InputHandler::OnUp -= up;

  // Three pointer calls give at least four events, so the number in the middle is left open and
  // the test looks at the first and last ones.
  ASSERT_GE(heard.size(), 4u);
  EXPECT_EQ(heard.front().first, 'd');
  EXPECT_NEAR(heard.front().second.x, a.x, 0.02f);
  EXPECT_NEAR(heard.front().second.y, a.y, 0.02f);
  EXPECT_EQ(heard.back().first, 'u');
  EXPECT_NEAR(heard.back().second.x, b.x, 0.02f);
  auto* handler = lm->gameObject()->GetComponent<core::InputHandler>();
  ASSERT_NE(handler, nullptr);
  // The move went right by one square: previous minus current is one square to the left.
  EXPECT_NEAR(handler->GetMouseDelta().x, a.x - b.x, 0.02f);
  EXPECT_NEAR(handler->GetMouseDelta().y, 0, 0.02f);
}

TEST_F(TouchTest, ADragOverANeighbourMakesTheSwapAndSpendsAMove) {
  Play(1);
  const int limit = lm->levelData->limit;
  // The swap is searched for anew each turn, because the previous turn has changed the field.
  // Waiting for stillness before the next search keeps falling candies out of it.
  for (int turn = 1; turn <= 3; ++turn) {
    core::CellSwap s;
    ASSERT_TRUE(core::FindSimpleSwap(*field, s));
    // Score is static and keeps growing over the turns, so each turn is compared with the value
    // just before it.
    const int score = LevelManager::Score;
    ASSERT_TRUE(game->DragByTouch(s.col1, s.row1, s.col2, s.row2));
    ASSERT_TRUE(game->StepUntilStill());
    EXPECT_EQ(lm->moveID, turn);
    EXPECT_GT(LevelManager::Score, score) << "turn " << turn << " scored";
  }
  // One move per swap: a limit of 20 would now stand at 17.
  EXPECT_EQ(lm->levelData->limit, limit - 3);
}

TEST_F(TouchTest, TouchesStartADragOnlyWhilePlayingOrInATutorial) {
  Play(1);
  struct Case {
    GameState state;
    bool drags;
  };
  const Case cases[] = {{GameState::Playing, true},      {GameState::Tutorial, true},
                        {GameState::Pause, false},       {GameState::WaitAfterClose, false},
                        {GameState::BlockedGame, false}, {GameState::RegenLevel, false}};
  for (const Case& c : cases) {
    if (c.state == GameState::Tutorial)
      EnterTutorial();
    else
      lm->SetGameStatus(c.state);
    // Fetched again for each state, and the flag is cleared by hand, so a drag left over from the
    // previous case cannot pass for a new one.
    Item* it = At(4, 4);
    it->dragThis = false;
    game->PointerDown(game->CellPixel(4, 4));
    EXPECT_EQ(it->dragThis, c.drags) << level::EnumName(c.state);
    game->PointerUp(game->CellPixel(4, 4));
    // Checked for the states that refuse a drag as well: a release must leave no item held,
    // whether or not the press took hold of it.
    EXPECT_FALSE(it->dragThis) << "the release lets go in " << level::EnumName(c.state);
  }
}

TEST_F(TouchTest, ATapDuringTheEndOfLevelBonusSkipsIt) {
  Play(1);
  lm->SetGameStatus(GameState::PreWinAnimations);
  EXPECT_FALSE(lm->skipWin);
  game->PointerDown(game->CellPixel(4, 4));
  EXPECT_TRUE(lm->skipWin);
  // The touch that skips the bonus is used up by that and does not take hold of the candy under
  // it.
  EXPECT_FALSE(At(4, 4)->dragThis);
}

TEST_F(TouchTest, NoDragWhileATurnResolvesOrOnAnItemTheTutorialDoesNotOffer) {
  Play(1);
  lm->SetDragBlocked(true);
  game->PointerDown(game->CellPixel(4, 4));
  EXPECT_FALSE(At(4, 4)->dragThis) << "a turn is resolving";
  // The touch is recorded although the drag is refused. This shows that the block caused the
  // refusal and not a press that missed the candy.
  EXPECT_EQ(lm->lastTouchedItem.get(), At(4, 4)) << "the touch was still seen";
  game->PointerUp(game->CellPixel(4, 4));
  // Lifted before the tutorial half, because a turn still marked as resolving would refuse the
  // drag as well and hide the reason under test.
  lm->SetDragBlocked(false);

  // With the restriction on, an item can be dragged if it is marked as usable. Only (3, 3) gets
  // the mark here, so the press on (4, 4) has to fail first.
  lm->tutorialTime = true;
  At(3, 3)->tutorialUsableItem = true;
  game->PointerDown(game->CellPixel(4, 4));
  EXPECT_FALSE(At(4, 4)->dragThis) << "not the tutorial's item";
  game->PointerUp(game->CellPixel(4, 4));
  game->PointerDown(game->CellPixel(3, 3));
  EXPECT_TRUE(At(3, 3)->dragThis) << "the tutorial's item";
  EXPECT_FALSE(lm->tutorialTime) << "the tutorial's touch ends the restriction";
}

// The booster bar is moved over a candy: in play the touch is for the button, not the candy;
// a tutorial lets it through to the candy.
TEST_F(TouchTest, ATouchOnTheInterfaceStartsNoDragWhilePlaying) {
  Play(1);
  game->SetInt("Bomb", 1);
  gui::BoostIcon* bomb = game->BoostButton(BoostType::Bomb);
  ASSERT_NE(bomb, nullptr);
  auto* ui = bomb->GetComponent<engine::UIElement>();
  const Vec2 candy = game->CellPixel(4, 4);
  const Vec2 before = game->UiPixel(*bomb->gameObject());
  // The gap is measured in screen pixels, while anchoredPosition is in interface units, so it is
  // divided by the layout scale. At a scale of 2, a gap of 100 pixels moves the button by 50
  // units.
  ui->anchoredPosition = ui->anchoredPosition + (candy - before) / ui->GetLayout().scale.x;
  ASSERT_NEAR(game->UiPixel(*bomb->gameObject()).x, candy.x, 2.0f);

  game->PointerDown(candy);
  game->PointerUp(candy);
  EXPECT_FALSE(At(4, 4)->dragThis);
  EXPECT_EQ(lm->ActivatedBoostType(), BoostType::Bomb) << "the button took the touch";

  // The press above armed the bomb. It is cleared so that the next touch meets no waiting booster
  // and can start a drag, while the button still lies over the candy.
  lm->SetActivatedBoost(nullptr);
  EnterTutorial();
  game->PointerDown(candy);
  EXPECT_TRUE(At(4, 4)->dragThis) << "a tutorial lets interface touches through";
}

TEST_F(TouchTest, ExtraMovesAndExtraTimeAddByTheLevelsLimitType) {
  struct Case {
    int level;  // 1 counts moves, 2 counts seconds
    BoostType button;
    int before, after;
  };
  // Moves grow by 5 (20 to 25) and seconds by 30 (12 to 42). The last two rows use the button of
  // the other kind of level and still get the amount of the level being played.
  const Case cases[] = {{1, BoostType::ExtraMoves, 20, 25},
                        {2, BoostType::ExtraTime, 12, 42},
                        // The amount follows the level, not the button.
                        {2, BoostType::ExtraMoves, 12, 42},
                        {1, BoostType::ExtraTime, 20, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << level::EnumName(c.button));
    Play(c.level);
    game->SetInt(std::string(level::EnumName(c.button)), 2);
    // The limit is overwritten after loading, so the sums do not depend on what the level itself
    // starts with.
    lm->levelData->limit = c.before;
    gui::BoostIcon* b = game->BoostButton(c.button);
    ASSERT_NE(b, nullptr);
    b->ActivateBoost();
    EXPECT_EQ(lm->levelData->limit, c.after);
    EXPECT_EQ(game->GetInt(std::string(level::EnumName(c.button))), 1) << "one is spent";
    // These boosters work at the press and wait for no touch on the field, so nothing may stay
    // armed.
    EXPECT_EQ(lm->ActivatedBoostType(), BoostType::None);
    for (auto& other : lm->InGameBoosts)
      EXPECT_FALSE(other->Locked()) << "the bar is unlocked again";
  }
}

TEST_F(TouchTest, TheBarShowsTheLimitBoosterOfTheLevel) {
  for (int level : {1, 2}) {
    Play(level);
    const bool timed = level == 2;
    // Both buttons can be fetched on either level. The level's limit type decides which of the two
    // is active: moves on level 1, time on level 2.
    EXPECT_EQ(game->BoostButton(BoostType::ExtraMoves)->gameObject()->activeSelf(), !timed)
        << level;
    EXPECT_EQ(game->BoostButton(BoostType::ExtraTime)->gameObject()->activeSelf(), timed) << level;
  }
}

TEST_F(TouchTest, AWaitingBoosterLocksTheOthersAndIsSpentOnlyWhenUsedInPlay) {
  Play(1);
  game->SetInt("Bomb", 1);
  game->SetInt("FreeMove", 1);
  gui::BoostIcon* bomb = game->BoostButton(BoostType::Bomb);
  gui::BoostIcon* free = game->BoostButton(BoostType::FreeMove);
  Press(bomb);
  ASSERT_EQ(lm->ActivatedBoostType(), BoostType::Bomb);
  EXPECT_TRUE(free->Locked());
  EXPECT_FALSE(bomb->Locked());
  Press(free);
  EXPECT_EQ(lm->ActivatedBoostType(), BoostType::Bomb) << "a locked button does nothing";

  Press(bomb);  // the second press takes it back
  EXPECT_EQ(lm->ActivatedBoostType(), BoostType::None);
  EXPECT_EQ(game->GetInt("Bomb"), 1) << "taking it back is free";
  EXPECT_FALSE(free->Locked());

  Press(bomb);
  // The state changes before the booster is cleared, since a booster cleared outside Playing has
  // to keep its stock.
  lm->SetGameStatus(GameState::WaitAfterClose);
  lm->SetActivatedBoost(nullptr);
  EXPECT_EQ(game->GetInt("Bomb"), 1) << "cleared outside play: not spent";
  // Back to play before the next press, because the last part needs the tap on the field to place
  // the bomb.
  lm->SetGameStatus(GameState::Playing);

  Press(bomb);
  Tap(4, 4);
  // No frame is stepped between the tap and these checks. The bomb is therefore paid for and the
  // bar unlocked when the blast is placed, not when its animation ends.
  EXPECT_NE(Explosion(), nullptr) << "the bomb is placed";
  EXPECT_EQ(game->GetInt("Bomb"), 0) << "placed: spent";
  EXPECT_EQ(lm->ActivatedBoostType(), BoostType::None);
  EXPECT_FALSE(free->Locked());
}

TEST_F(TouchTest, APressWithNoBoosterOwnedOpensTheShopAndAPurchaseRetriesIt) {
  Play(1);
  game->SetInt("ExplodeArea", 0);
  gui::BoostIcon* area = game->BoostButton(BoostType::ExplodeArea);
  Press(area);
  EXPECT_TRUE(game->MenuShowing("BoostShop"));
  EXPECT_EQ(lm->ActivatedBoostType(), BoostType::None);
  auto* shop = gui::BoostIcon::BoostShop.get();
  ASSERT_NE(shop, nullptr);
  // The shop has to know which booster was pressed, and its callback is what retries that press
  // after the purchase.
  EXPECT_EQ(shop->boostType, BoostType::ExplodeArea);
  ASSERT_TRUE(shop->callback);
  // While the window is up the field takes no touches, even beside the window.
  const Vec2 beside{game->UiPixel(*shop->gameObject()).x, game->CellPixel(4, 0).y + 150};
  EXPECT_TRUE(engine::EventSystem::IsPointerOverUI(game->world(), beside));
  game->PointerDown(game->CellPixel(4, 4));
  EXPECT_FALSE(At(4, 4)->dragThis);
  game->PointerUp(game->CellPixel(4, 4));
  // The count is raised before the callback runs, because the retried press looks at the stock
  // again and would find 0 otherwise.
  game->SetInt("ExplodeArea", 3);  // what a purchase stores
  shop->callback();
  EXPECT_EQ(lm->ActivatedBoostType(), BoostType::ExplodeArea);
  EXPECT_TRUE(game->PressClose("BoostShop"));
  EXPECT_FALSE(engine::EventSystem::IsPointerOverUI(game->world(), beside))
      << "and again once it closed";
}

TEST_F(TouchTest, ExplosionBoostersRefuseMulticoloursAndIngredientsAndTheTouchDrags) {
  for (const char* tag : {"MULTICOLOR", "INGREDIENT"}) {
    for (BoostType kind : {BoostType::ExplodeArea, BoostType::Bomb}) {
      SCOPED_TRACE(testing::Message() << tag << ", " << level::EnumName(kind));
      Play(1);
      game->SetInt(std::string(level::EnumName(kind)), 1);
      // The special item replaces the candy on the very square touched below, so the refusal
      // depends on the item's kind and not on the place.
      Item* special = Place(tag, 4, 4);
      ASSERT_NE(special, nullptr);
      game->BoostButton(kind)->ActivateBoost();
      game->PointerDown(game->CellPixel(4, 4));
      EXPECT_EQ(Explosion(), nullptr);
      EXPECT_TRUE(special->dragThis) << "the touch falls through to a drag";
      // A refusal costs nothing: the booster stays armed and its count stays at 1, so the player
      // can still choose another square.
      EXPECT_EQ(lm->ActivatedBoostType(), kind) << "the booster still waits";
      EXPECT_EQ(game->GetInt(std::string(level::EnumName(kind))), 1);
      game->PointerUp(game->CellPixel(4, 4));
    }
  }
}

TEST_F(TouchTest, TheAreaBlastDestroysTheThreeByThreeButAMulticolour) {
  Play(1);
  game->SetInt("ExplodeArea", 1);
  Item* multicolour = Place("MULTICOLOR", 5, 4);
  std::vector<engine::Ref<Item>> around;
  // Rows and columns 3 to 5 make nine squares. Leaving out (5, 4), where the multicolour lies,
  // gives the eight items that must be destroyed.
  for (int row = 3; row <= 5; ++row)
    for (int col = 3; col <= 5; ++col)
      if (!(col == 5 && row == 4)) around.emplace_back(At(col, row));
  game->BoostButton(BoostType::ExplodeArea)->ActivateBoost();
  game->PointerDown(game->CellPixel(4, 4));
  core::BoostAnimation* blast = Explosion();
  ASSERT_NE(blast, nullptr);
  EXPECT_EQ(blast->square.get(), field->GetSquare(4, 4));
  // The end of the animation is called by hand, so the destroying flags can be read before any
  // frame removes the items from the field.
  blast->OnFinished(BoostType::ExplodeArea);
  for (auto& it : around) {
    ASSERT_TRUE(it);
    EXPECT_TRUE(it->destroying) << "column " << it->square->col << ", row " << it->square->row;
  }
  EXPECT_FALSE(multicolour->destroying) << "multicolour items survive while the switch is off";
  game->PointerUp(game->CellPixel(4, 4));
  EXPECT_TRUE(game->StepUntilStill());
  EXPECT_GT(LevelManager::Score, 0);
}

TEST_F(TouchTest, TheExplosionGoesOffAtTheEndOfItsAnimationAndTheFieldSettles) {
  Play(1);
  game->SetInt("Bomb", 1);
  Press(game->BoostButton(BoostType::Bomb));
  // A Ref and not a plain pointer, because the candy may be gone by the time it is looked at
  // again.
  engine::Ref<Item> target(At(4, 4));
  Tap(4, 4);
  ASSERT_NE(Explosion(), nullptr);
  ASSERT_TRUE(game->StepUntil([&] { return Explosion() == nullptr; }, 120));
  // Three outcomes count as the candy having gone: the reference is empty, the item is being
  // destroyed, or the item now sits on another square, as one reused from the pool can.
  EXPECT_TRUE(!target || target->destroying || target->square.get() != field->GetSquare(4, 4))
      << "the touched candy went";
  EXPECT_TRUE(game->StepUntilStill());
  EXPECT_GT(LevelManager::Score, 0);
  EXPECT_EQ(lm->moveID, 0) << "a booster is no move";
  EXPECT_NE(field->GetSquare(4, 4)->GetSubSquare()->type, level::SquareTypes::JellyBlock)
      << "no jelly where no goal spreads it";
}

TEST_F(TouchTest, ABombInAJellyLevelSpreadsJellyUnderTheCandyFirst) {
  Play(1);
  // The level's goal is to spread jelly.
  targets::TargetContainer spread;
  spread.name = "JellyBlock";
  spread.collectAction = level::CollectingTypes::Spread;
  // The goal is added to the running level's own counters. Its Spread action on jelly is what sets
  // this case apart from the previous test, where the same booster leaves no jelly.
  lm->levelData->TargetCounters.push_back(std::make_shared<targets::TargetCounter>(
      "Blocks/JellyBlock", 10, std::vector<const engine::Sprite*>{}, -1, spread, false,
      targets::TargetObject{}, lm->levelData.get()));
  // A square with no jelly yet.
  Square* plain = nullptr;
  // The square needs an ordinary candy and nothing laid on it: GetSubSquare returning the square
  // itself means that it has no further layer.
  for (Square* sq : field->GetSquares())
    if (sq->item && sq->item->currentType == ItemsTypes::NONE && sq->GetSubSquare() == sq) {
      plain = sq;
      break;
    }
  ASSERT_NE(plain, nullptr);
  game->SetInt("Bomb", 1);
  game->BoostButton(BoostType::Bomb)->ActivateBoost();
  Tap(plain->col, plain->row);
  core::BoostAnimation* blast = Explosion();
  ASSERT_NE(blast, nullptr);
  // Read before the blast, since the square may hold something else or nothing afterwards.
  Item* candy = plain->item.get();
  blast->OnFinished(BoostType::Bomb);
  EXPECT_EQ(plain->GetSubSquare()->type, level::SquareTypes::JellyBlock);
  EXPECT_TRUE(candy->destroying);
}

TEST_F(TouchTest, WithTheSwitchOnASolidBlockCanBeTouched) {
  Play(2);  // solid blocks to break
  // The level manager hands out its settings as const, so the switch can be turned on from here
  // only by casting that away.
  auto* rules = const_cast<system::AdditionalSettings*>(lm->additionalSettings());
  ASSERT_NE(rules, nullptr);
  rules->SelectableSolidBlock = true;
  Square* solid = nullptr;
  for (Square* sq : field->GetSquares())
    if (!sq->item && sq->GetSubSquare()->type == level::SquareTypes::SolidBlock) {
      solid = sq;
      break;
    }
  ASSERT_NE(solid, nullptr) << "level 2 has a solid block";
  game->PointerDown(game->CellPixel(solid->col, solid->row));
  // Switched back right after the touch and before the assertions below, which could otherwise
  // leave the test with the switch still on.
  rules->SelectableSolidBlock = false;
  ASSERT_NE(solid->item.get(), nullptr) << "an item stands in for the block";
  EXPECT_EQ(lm->lastTouchedItem.get(), solid->item.get());
  for (auto* sr : solid->item->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
    EXPECT_FALSE(sr->enabled()) << "and is not seen";
}

}  // namespace
}  // namespace gumdrop
