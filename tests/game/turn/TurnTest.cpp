// A turn as the player sees it: a drag picks a partner, a swap is accepted or slides back, the
// match is destroyed, items fall (straight, diagonally, one square further when a gap opens),
// cascades are one turn, and the field comes to rest with dragging allowed again.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "../level/FieldFixture.h"
#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "game/turn/HandLaidLevel.h"
#include "gui/BoostIcon.h"
#include "gumdrop/engine/World.h"
#include "items/DestroyingPipeline.h"
#include "items/GameBlocker.h"
#include "items/Item.h"
#include "items/ItemKind.h"
#include "items/ItemUse.h"
#include "level/LevelData.h"
#include "matching/CombineManager.h"
#include "pool/ObjectPooler.h"
#include "support/GameHarness.h"
#include "turn/WaitWhileDestroying.h"

namespace gumdrop {
namespace {

using blocks::Square;
using core::LevelManager;
using engine::Vec3;
using items::Item;
using level::GameState;
using level::ItemsTypes;
using turn_tests::BaseColor;

// Level 1 in play with its candies laid out by hand (see HandLaidLevel).
class TurnTest : public turn_tests::HandLaidLevel {
 protected:
  Item* Place(const char* tag, int col, int row, int color = 0) {
    return game->PlaceItem(tag, col, row, color);
  }
  bool AtRest(const Item* it, int col, int row) const {
    Vec3 p = field->GetSquare(col, row)->transform().position(), q = it->transform().position();
    return std::fabs(p.x - q.x) < 0.05f && std::fabs(p.y - q.y) < 0.05f;
  }
  int Count(const std::string& event) const {
    int n = 0;
    for (const std::string& e : game->EventLog()) n += e == event;
    return n;
  }
  // Row 8 (its corners are holes) reads A A B A from column 1: dragging B right makes A A A.
  void LayOutBottomMatch() {
    Place("Item", 1, 8, 4);
    Place("Item", 2, 8, 4);
    Place("Item", 3, 8, 0);
    Place("Item", 4, 8, 4);
  }
};

TEST_F(TurnTest, SmallDragsDoNothingAndEqualComponentsResetTheDrag) {
  Item* it = At(4, 4);
  it->dragThis = true;
  auto small = it->SwitchDirection({0.1f, 0.0f, 0});
  EXPECT_EQ(small.first, nullptr) << "a movement of 0.1 is not a drag";
  EXPECT_EQ(small.second, nullptr);
  EXPECT_FALSE(lm->DragBlocked());
  EXPECT_TRUE(it->dragThis) << "the drag goes on";
  EXPECT_FLOAT_EQ(it->deltaPos.x, 0.1f);

  auto diagonal = it->SwitchDirection({0.5f, 0.5f, 0});
  EXPECT_EQ(diagonal.first, it);
  EXPECT_EQ(diagonal.second, nullptr) << "equal components choose no neighbour";
  EXPECT_FALSE(it->dragThis) << "and the drag is reset";
  EXPECT_FALSE(lm->DragBlocked());
  EXPECT_EQ(it->switchDirection.x, 0);
  EXPECT_EQ(it->switchDirection.y, 0);
}

TEST_F(TurnTest, TheFingerPicksTheNeighbourItMovedTowards) {
  struct Case {
    Vec3 delta;  // previous minus current pointer position
    int col, row;
  } cases[] = {{{0.5f, 0.1f, 0}, 3, 4},
               {{-0.5f, 0.1f, 0}, 5, 4},
               {{0.1f, 0.5f, 0}, 4, 5},
               {{0.1f, -0.5f, 0}, 4, 3}};
  for (const Case& c : cases) {
    Item* it = At(4, 4);
    Item* expected = At(c.col, c.row);
    it->dragThis = true;
    auto [dragged, partner] = it->SwitchDirection(c.delta);
    EXPECT_EQ(dragged, it);
    EXPECT_EQ(partner, expected) << "delta " << c.delta.x << "," << c.delta.y;
    it->switchDirection = {};
    ASSERT_TRUE(game->StepUntilStill());
  }
}

TEST_F(TurnTest, AMatchlessSwapSlidesBackInFourTenthsAndSpendsNothing) {
  Item* a = At(4, 4);
  Item* b = At(5, 4);
  const int limit = lm->levelData->limit, move = lm->moveID, wrong = lm->wrongMatchSounds;
  ASSERT_TRUE(game->Swap(4, 4, 5, 4));
  EXPECT_TRUE(lm->DragBlocked());
  game->StepSeconds(0.3f);
  EXPECT_FALSE(AtRest(a, 4, 4)) << "still sliding back";
  game->StepSeconds(0.15f);
  EXPECT_TRUE(AtRest(a, 4, 4));
  EXPECT_TRUE(AtRest(b, 5, 4));
  EXPECT_EQ(At(4, 4), a);
  EXPECT_EQ(At(5, 4), b);
  EXPECT_EQ(lm->wrongMatchSounds, wrong + 1);
  EXPECT_EQ(lm->levelData->limit, limit);
  EXPECT_EQ(lm->moveID, move);
  EXPECT_FALSE(lm->DragBlocked());
  EXPECT_EQ(lm->passesStarted, 0) << "nothing to resolve";
}

TEST_F(TurnTest, AMatchIsDestroyedItemsFallAndTheFieldComesToRest) {
  LayOutBottomMatch();
  Item* above1 = At(1, 7);
  Item* above3 = At(3, 7);
  const int limit = lm->levelData->limit;
  const int score = LevelManager::Score;
  game->ClearEventLog();
  ASSERT_TRUE(game->Swap(3, 8, 4, 8));
  ASSERT_TRUE(game->StepUntilStill());
  EXPECT_EQ(lm->levelData->limit, limit - 1);
  EXPECT_EQ(lm->moveID, 1);
  EXPECT_GE(LevelManager::Score, score + 30) << "three candies scored";
  EXPECT_EQ(At(1, 8), above1) << "the candy above fell into the gap";
  EXPECT_EQ(At(3, 8), above3);
  EXPECT_TRUE(AtRest(above1, 1, 8));
  EXPECT_EQ(At(4, 8)->color(), 0) << "the partner stays where it was swapped to";
  EXPECT_FALSE(lm->DragBlocked());
  EXPECT_FALSE(lm->findMatchesStarted);
  EXPECT_EQ(Count("OnMove"), 1) << "one pass for the turn";
  EXPECT_EQ(Count("OnTurnEnd"), 1);
  EXPECT_EQ(lm->gameStatus(), GameState::Playing);
}

TEST_F(TurnTest, ATripleCascadeRaisesOnComboOnce) {
  LayOutBottomMatch();
  // Three ready lines stacked above the match: each lands on the row below as the gap closes.
  for (int col = 1; col < 4; ++col) {
    Place("Item", col, 7, 1);
    Place("Item", col, 6, 2);
    Place("Item", col, 5, 3);
  }
  game->ClearEventLog();
  ASSERT_TRUE(game->Swap(3, 8, 4, 8));
  ASSERT_TRUE(game->StepUntilStill());
  EXPECT_EQ(Count("OnCombo"), 1);
  EXPECT_EQ(Count("OnMove"), 1) << "the cascade is one pass";
  EXPECT_EQ(Count("OnTurnEnd"), 1);
  EXPECT_EQ(lm->combo, 0) << "reset when the praise is shown";
}

struct KindCase {
  const char* tag;
  ItemsTypes kind;
  bool valid;
};

TEST_F(TurnTest, MulticolourSwapsAreValidExceptWithIngredientsAndSpirals) {
  const KindCase cases[] = {{"Item", ItemsTypes::NONE, true},
                            {"INGREDIENT", ItemsTypes::INGREDIENT, false},
                            {"SPIRAL", ItemsTypes::SPIRAL, false}};
  for (const KindCase& c : cases) {
    Item* multi = Place("MULTICOLOR", 4, 4, 0);
    Item* other = Place(c.tag, 5, 4, 1);
    ASSERT_EQ(multi->currentType, ItemsTypes::MULTICOLOR);
    ASSERT_EQ(other->currentType, c.kind);
    const int move = lm->moveID;
    ASSERT_TRUE(game->Swap(4, 4, 5, 4));
    game->StepSeconds(0.5f);
    EXPECT_EQ(lm->moveID, move + (c.valid ? 1 : 0)) << c.tag;
    EXPECT_EQ(At(5, 4) == multi, c.valid) << c.tag;
    ASSERT_TRUE(game->StepUntilStill()) << c.tag;
  }
}

TEST_F(TurnTest, TwoTimeBombsSwapOnlyWithAMatch) {
  Place("TimeBomb", 4, 4, 0);
  Place("TimeBomb", 5, 4, 1);
  ASSERT_TRUE(game->Swap(4, 4, 5, 4));
  game->StepSeconds(0.5f);
  EXPECT_EQ(lm->moveID, 0) << "no match: taken back";
  ASSERT_TRUE(game->StepUntilStill());

  // With two candies of its colour beside where it goes, the swap makes a line.
  Place("Item", 6, 3, 2);
  Place("Item", 6, 5, 2);
  Place("TimeBomb", 5, 4, 2);
  Place("TimeBomb", 6, 4, 3);
  ASSERT_TRUE(game->Swap(5, 4, 6, 4));
  game->StepSeconds(0.5f);
  EXPECT_EQ(lm->moveID, 1) << "the match makes it a move";
}

TEST_F(TurnTest, AFallHoldThatIsNeverLiftedRunsOutAndFallingGoesOn) {
  // A hold on an object that is never disabled (a pair effect that never ends, say) must still
  // end, so play never stops for good.
  engine::SceneObject* holder = game->world().CreateObject("holder");
  holder->AddComponent<items::GameBlocker>();
  At(4, 8)->DestroyItem(false, true, nullptr, false);
  game->StepSeconds(1.0f);
  EXPECT_TRUE(lm->StopFall()) << "the hold keeps the field";
  game->StepSeconds(4.5f);
  EXPECT_FALSE(lm->StopFall()) << "the hold ran out";
  EXPECT_TRUE(holder->activeSelf()) << "while its object is still there";
  EXPECT_TRUE(game->StepUntilStill());
}

TEST_F(TurnTest, AFreeMoveAcceptsAMatchlessSwapAndSpendsNothing) {
  game->SetInt("FreeMove", 1);
  gui::BoostIcon* button = game->BoostButton(level::BoostType::FreeMove);
  ASSERT_NE(button, nullptr);
  button->ActivateBoost();
  ASSERT_EQ(lm->ActivatedBoostType(), level::BoostType::FreeMove);
  Item* a = At(4, 4);
  const int limit = lm->levelData->limit;
  ASSERT_TRUE(game->Swap(4, 4, 5, 4));
  ASSERT_TRUE(game->StepUntilStill());
  EXPECT_EQ(At(5, 4), a) << "the swap stays";
  EXPECT_EQ(lm->levelData->limit, limit);
  EXPECT_EQ(lm->moveID, 0);
  EXPECT_EQ(lm->ActivatedBoostType(), level::BoostType::None) << "the free move is used up";
  EXPECT_EQ(game->GetInt("FreeMove"), 0) << "and spent";
}

TEST_F(TurnTest, NothingFallsWhileAGameBlockerLives) {
  // The laid field holds no possible move; the move finder would have it reshuffled during the
  // second the blocker stands.
  field->fieldData.noRegenLevel = true;
  Item* above = At(4, 7);
  const Vec3 before = above->transform().position();
  engine::SceneObject* blocker = game->world().CreateObject("blocker");
  blocker->AddComponent<items::GameBlocker>();
  game->Step();
  ASSERT_TRUE(lm->StopFall());
  At(4, 8)->DestroyItem(false, true, nullptr, false);
  game->StepSeconds(1.0f);
  EXPECT_EQ(above->square.get(), field->GetSquare(4, 7)) << "no fall starts";
  EXPECT_FLOAT_EQ(above->transform().position().y, before.y);

  game->world().Destroy(blocker);
  game->Step();
  EXPECT_FALSE(lm->StopFall());
  ASSERT_TRUE(game->StepUntilStill());
  EXPECT_EQ(At(4, 8), above);
  EXPECT_TRUE(AtRest(above, 4, 8));
}

TEST_F(TurnTest, AFallPausedByABlockerGoesOnFromWhereItStood) {
  Item* above = At(4, 7);
  At(4, 8)->DestroyItem(false, true, nullptr, false);
  ASSERT_TRUE(game->StepUntil([&] { return above->falling && above->fallingID == 1; }, 120));
  game->Step(2);
  engine::SceneObject* blocker = game->world().CreateObject("blocker");
  blocker->AddComponent<items::GameBlocker>();
  game->Step(2);
  const float held = above->transform().position().y;
  game->StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(above->transform().position().y, held) << "paused";
  game->world().Destroy(blocker);
  game->Step(2);
  EXPECT_LE(above->transform().position().y, held) << "never pushed back up";
  ASSERT_TRUE(game->StepUntilStill());
  EXPECT_TRUE(AtRest(above, 4, 8));
}

TEST_F(TurnTest, TwoBunchesQueuedInOneFrameKeepTheirOrder) {
  items::DestroyingPipeline* p = items::DestroyingPipeline::THIS;
  ASSERT_NE(p, nullptr);
  std::vector<Item*> first{At(0, 4), At(1, 4), At(2, 4)};
  std::vector<Item*> second{At(6, 4), At(7, 4)};
  std::vector<std::string> order;
  bool firstAllHanded = false, secondUntouched = false;
  int firstId = -1;
  p->DestroyItems(first, {}, [&] {
    order.push_back("first");
    firstAllHanded = first[0]->destroying && first[1]->destroying && first[2]->destroying;
    firstId = first[0]->combinationID;
    secondUntouched = !second[0]->destroying && !second[1]->destroying;
  });
  p->DestroyItems(second, {}, [&] {
    order.push_back("second");
    EXPECT_NE(second[0]->combinationID, firstId) << "bunches are told apart";
    EXPECT_EQ(second[0]->combinationID, second[1]->combinationID);
  });
  ASSERT_TRUE(game->StepUntil([&] { return order.size() == 2; }, 60));
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(firstAllHanded)
      << "every item of the bunch was handed to DestroyItem before its callback";
  EXPECT_TRUE(secondUntouched) << "the second bunch waits for the first one's callback";
}

// A wait the test opens by hand.
struct Gate : engine::WaitCondition {
  bool open = false;
  bool keepWaiting() override { return !open; }
};

// A candy queued for destruction that leaves the field before its bunch comes up is skipped,
// even once the pool has handed the same object out again as a new candy elsewhere.
TEST_F(TurnTest, AQueuedCandyThatWasPooledAndReusedIsNotDestroyedInItsNewPlace) {
  items::DestroyingPipeline* p = items::DestroyingPipeline::THIS;
  ASSERT_NE(p, nullptr);
  Item* queued = At(4, 4);
  Item* stays = At(6, 4);
  auto gate = std::make_shared<Gate>();
  level::Delays delays;
  delays.before = gate;
  bool done = false, reusedDestroyed = false, staysDestroyed = false;
  p->DestroyItems({queued, stays}, delays, [&] {
    done = true;
    reusedDestroyed = queued->destroying;
    staysDestroyed = stays->destroying;
  });
  engine::SceneObject* obj = queued->gameObject();
  queued->DestroyItem(false, true, nullptr, false);
  ASSERT_TRUE(game->StepUntil([&] { return !obj->activeSelf(); }, 60)) << "gone by another way";

  // The pool makes a new candy of the same object, on a square far from the old one.
  Square* far = field->GetSquare(1, 7);
  pool->PutBack(far->item->gameObject());
  far->item = nullptr;
  std::vector<engine::SceneObject*> before;
  engine::SceneObject* o = nullptr;
  while ((o = pool->GetPooledObject("Item", nullptr)) && o != obj) before.push_back(o);
  for (engine::SceneObject* b : before) pool->PutBack(b);
  ASSERT_EQ(o, obj);
  queued->square = far;
  queued->field = field;
  far->SetItem(queued);
  queued->transform().SetPosition(far->transform().position());
  queued->SetColor(BaseColor(1, 7));

  gate->open = true;
  ASSERT_TRUE(game->StepUntil([&] { return done; }, 60));
  EXPECT_FALSE(reusedDestroyed) << "the new candy is not the one that was queued";
  EXPECT_TRUE(staysDestroyed) << "the rest of the bunch is destroyed as queued";
  EXPECT_NE(queued->combinationID, stays->combinationID) << "nor marked as one of the bunch";
}

TEST_F(TurnTest, AnItemStuckInDestructionIsDestroyedAgainAfterASecond) {
  Item* stuck = At(4, 4);
  stuck->destroying = true;  // a destruction whose task was lost
  turn::WaitWhileDestroying wait;
  int frames = 0;
  while (wait.keepWaiting() && frames < 300) {
    game->Step();
    ++frames;
  }
  EXPECT_GE(frames, 60) << "held for a second";
  EXPECT_LT(frames, 120) << "then rescued";
  EXPECT_FALSE(stuck->gameObject()->activeInHierarchy()) << "back in the pool";
}

TEST_F(TurnTest, FindMatchesDuringAPassStartsNothingNew) {
  lm->FindMatches();
  EXPECT_TRUE(lm->findMatchesStarted);
  EXPECT_EQ(lm->passesStarted, 1);
  lm->FindMatches();
  game->Step();
  lm->FindMatches();
  EXPECT_EQ(lm->passesStarted, 1);
  ASSERT_TRUE(game->StepUntilStill());
  EXPECT_FALSE(lm->findMatchesStarted);
}

TEST_F(TurnTest, AFieldThatNeverReshufflesIsJudgedInstead) {
  field->fieldData.noRegenLevel = true;
  lm->NoMatches();
  EXPECT_TRUE(lm->noTip);
  EXPECT_EQ(lm->gameStatus(), GameState::Playing) << "moves are left";
  EXPECT_EQ(lm->noMatchSounds, 0) << "no reshuffle notice";
}

TEST_F(TurnTest, AReshuffleRepeatsUntilNoGroupIsLeft) {
  // A ready-made line the reshuffle must break up, however the new colours fall.
  for (int col = 1; col < 4; ++col) Place("Item", col, 2, 4);
  const float scale = At(4, 4)->transform().localScale->x;
  game->ClearEventLog();
  lm->NoMatches();
  EXPECT_EQ(lm->gameStatus(), GameState::RegenLevel);
  EXPECT_TRUE(lm->DragBlocked());
  ASSERT_TRUE(game->StepUntilState(GameState::Playing, 600));
  game->StepSeconds(0.5f);
  EXPECT_EQ(Count("OnLevelLoaded"), 1);
  EXPECT_TRUE(lm->GetCombineManager().GetCombinedItems(*field, false).empty())
      << "no group is left";
  EXPECT_FALSE(lm->DragBlocked());
  EXPECT_FLOAT_EQ(At(4, 4)->transform().localScale->x, scale) << "the items grew back";
}

// The same seed and swaps give the same field, score and number of frames.
struct RunResult {
  std::string field;
  int score = 0;
  int frames = 0;
};

RunResult ScriptedRun() {
  harness::GameHarness game;
  game.SetLives(5);
  game.OpenLevelFromMap(1);
  EXPECT_TRUE(game.PressPlay("MenuPlay"));
  EXPECT_TRUE(game.StepUntilState(GameState::Playing));
  EXPECT_TRUE(game.StepUntilStill());
  const uint64_t start = game.world().clock.frameCount;
  field::FieldBoard* f = game.levelManager()->field();
  for (int move = 0; move < 6; ++move)
    for (int row = 8; row >= 0 && f; --row) {
      bool swapped = false;
      for (int col = 0; col < 8 && !swapped; ++col) swapped = game.Swap(col, row, col + 1, row);
      if (swapped) {
        EXPECT_TRUE(game.StepUntilStill());
        break;
      }
    }
  RunResult r;
  for (Square* sq : f->GetSquares()) {
    const Item* it = sq ? sq->item.get() : nullptr;
    r.field += it ? std::to_string(static_cast<int>(it->currentType)) + ":" +
                        std::to_string(it->color()) + " "
                  : "- ";
  }
  r.score = LevelManager::Score;
  r.frames = static_cast<int>(game.world().clock.frameCount - start);
  return r;
}

// A candy that lands and completes a line leaves the line to a same-coloured neighbour still on
// its way (its landing will find the whole group). When that neighbour never comes to rest beside
// it (it goes on, or is taken on its way), the line must still go: a line left standing on a
// still field makes the game believe in a move it then slides back.
TEST_F(TurnTest, ALineLeftToAPassingNeighbourIsDestroyedWhenTheNeighbourDoesNotStay) {
  constexpr int kLine = 3;  // no candy around column 4's bottom rows has this colour
  const items::ItemUse bottom = Place("Item", 4, 8, kLine);
  const items::ItemUse middle = Place("Item", 4, 7, kLine);
  const items::ItemUse lands = Place("Item", 4, 5, kLine);
  Place("Item", 6, 6, 2);  // (6, 6) would otherwise line up with the passing one
  Item* passing = Place("Item", 5, 6, kLine);
  passing->falling = true;  // on its way through (5, 6) as the candy lands beside it
  Square* gap = field->GetSquare(4, 6);
  pool->PutBack(gap->item->gameObject());
  gap->item = nullptr;
  ASSERT_TRUE(
      game->StepUntil([&] { return At(4, 6) == lands.get() && !lands.get()->falling; }, 120));
  game->StepSeconds(1.0f);  // landed, and its own check is over
  ASSERT_TRUE(bottom && middle && lands) << "left to the passing neighbour";
  // The neighbour is taken on its way (a line crossing its path) and never lands there.
  Square* side = field->GetSquare(5, 6);
  side->item = nullptr;
  passing->falling = false;
  pool->PutBack(passing->gameObject());
  game->StepSeconds(0.5f);
  EXPECT_FALSE(bottom || middle || lands) << "the line stood on";
  EXPECT_TRUE(game->StepUntilStill());
}

TEST(TurnDeterminism, TheSameSeedAndSwapsGiveTheSameGame) {
  RunResult a = ScriptedRun();
  RunResult b = ScriptedRun();
  EXPECT_EQ(a.field, b.field);
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_GT(a.frames, 0);
}

// --- falls on small fields of their own ---

using fieldtest::FieldFixture;

Item* PutItem(engine::World& w, Square* s) {
  Item* it = items::ItemKind::Add(w.CreateObject("it"), ItemsTypes::NONE);
  it->square = s;
  it->field = s->field;
  Vec3 p = s->transform().position();
  it->transform().SetPosition({p.x, p.y, p.z - 0.2f});
  s->SetItem(it);
  return it;
}

bool StepUntil(engine::World& w, const std::function<bool()>& done, int maxFrames = 300) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    w.Step(1.0f / 60.0f);
  }
  return done();
}

TEST(TurnFalls, DiagonalSlidesFollowTheFlowInAllFourDirections) {
  struct Case {
    const char* name;
    engine::Vec2 direction;  // world
    int dc, dr;              // the same flow on the grid (rows grow downwards)
    int tc, tr;              // where the centre item slides to
  } cases[] = {{"down", {0, -1}, 0, 1, 2, 2},
               {"left", {-1, 0}, -1, 0, 0, 2},
               {"up", {0, 1}, 0, -1, 0, 0},
               {"right", {1, 0}, 1, 0, 2, 0}};
  for (const Case& c : cases) {
    FieldFixture f;
    // The square after the centre along the flow is a hole, and so is the square before the
    // target, so nothing but a slide can fill the target.
    const int holeC = 1 + c.dc, holeR = 1 + c.dr;
    const int beforeC = c.tc - c.dc, beforeR = c.tr - c.dr;
    field::FieldBoard* field = f.Build(3, 3, [&](level::SquareBlocks& b, int col, int row) {
      b.direction = c.direction;
      const int upC = col - c.dc, upR = row - c.dr;
      b.enterSquare = upC < 0 || upC > 2 || upR < 0 || upR > 2;
      if ((col == holeC && row == holeR) || (col == beforeC && row == beforeR))
        b.block = level::SquareTypes::NONE;
    });
    Item* it = PutItem(f.world(), field->GetSquare(1, 1));
    it->CheckSquareBelow();
    Square* target = field->GetSquare(c.tc, c.tr);
    EXPECT_EQ(it->square.get(), target) << c.name;
    EXPECT_TRUE(it->falling) << c.name;
    EXPECT_TRUE(StepUntil(f.world(), [&] { return !it->falling && it->fallingID == 0; })) << c.name;
    StepUntil(
        f.world(), [] { return false; }, 30);  // the landing puts it exactly in place
    Vec3 p = target->transform().position(), q = it->transform().position();
    EXPECT_NEAR(p.x, q.x, 0.05f) << c.name;
    EXPECT_NEAR(p.y, q.y, 0.05f) << c.name;
    EXPECT_EQ(field->GetSquare(1, 1)->item, nullptr) << c.name;
  }
}

// An item being destroyed can't start a fall, so it must not take a square beside it either:
// bound to that square without falling, it would be out of play for good (neither destroyed,
// nor moved, and the end-of-level bonus would wait for it for ever). Once its destruction is
// called off it slides as any other.
TEST(TurnFalls, AnItemBeingDestroyedSlidesOnlyOnceItsDestructionIsCalledOff) {
  FieldFixture f;
  // Flow down: the square below the centre and the one above the target are holes, so the
  // centre item can only slide diagonally to (2, 2).
  field::FieldBoard* field = f.Build(3, 3, [](level::SquareBlocks& b, int col, int row) {
    b.enterSquare = row == 0;
    if ((col == 1 && row == 2) || (col == 2 && row == 1)) b.block = level::SquareTypes::NONE;
  });
  Square* centre = field->GetSquare(1, 1);
  Square* target = field->GetSquare(2, 2);
  Item* it = PutItem(f.world(), centre);
  it->destroying = true;
  it->CheckSquareBelow();
  EXPECT_EQ(it->square.get(), centre) << "kept its square";
  EXPECT_EQ(centre->item.get(), it);
  EXPECT_EQ(target->item, nullptr);
  EXPECT_FALSE(it->needFall);
  EXPECT_FALSE(it->falling);

  it->StopDestroy();
  it->CheckSquareBelow();
  EXPECT_EQ(it->square.get(), target);
  EXPECT_TRUE(it->falling);
  EXPECT_TRUE(StepUntil(f.world(), [&] { return !it->falling && it->fallingID == 0; }));
  EXPECT_EQ(centre->item, nullptr);
  EXPECT_EQ(target->item.get(), it);
}

TEST(TurnFalls, AFallGoesOnOneSquareWhenTheNextEmptiesPastHalfWay) {
  FieldFixture f;
  field::FieldBoard* field = f.Build(1, 4);
  Item* falling = PutItem(f.world(), field->GetSquare(0, 0));
  Item* blocker = PutItem(f.world(), field->GetSquare(0, 2));
  PutItem(f.world(), field->GetSquare(0, 3));
  falling->CheckSquareBelow();
  ASSERT_EQ(falling->square.get(), field->GetSquare(0, 1));
  const float y0 = field->GetSquare(0, 0)->transform().position().y;
  const float y1 = field->GetSquare(0, 1)->transform().position().y;
  ASSERT_TRUE(
      StepUntil(f.world(), [&] { return falling->transform().position().y < (y0 + y1) / 2; }));
  ASSERT_TRUE(falling->falling);
  // The square below the target empties now.
  blocker->gameObject()->SetActive(false);
  field->GetSquare(0, 2)->item = nullptr;
  bool stopped = false;
  ASSERT_TRUE(StepUntil(f.world(), [&] {
    if (!falling->falling && falling->square.get() == field->GetSquare(0, 1)) stopped = true;
    return !falling->falling && falling->fallingID == 0;
  }));
  EXPECT_FALSE(stopped) << "it never came to rest on the first target";
  EXPECT_EQ(falling->square.get(), field->GetSquare(0, 2));
  EXPECT_EQ(field->GetSquare(0, 1)->item, nullptr);
}

// The square an item is falling into can be looked at again before the item arrives (its fall
// out is checked for whatever it holds), and the item is sent on to the square the next one
// emptied for it: the fall it is on must carry it there, not end with it waiting to fall.
TEST(TurnFalls, AnItemSentOnWhileFallingGoesOnToItsNewSquare) {
  FieldFixture f;
  field::FieldBoard* field = f.Build(1, 4);
  Item* falling = PutItem(f.world(), field->GetSquare(0, 0));
  Item* blocker = PutItem(f.world(), field->GetSquare(0, 2));
  PutItem(f.world(), field->GetSquare(0, 3));
  falling->CheckSquareBelow();
  Square* first = field->GetSquare(0, 1);
  Square* second = field->GetSquare(0, 2);
  ASSERT_EQ(falling->square.get(), first);
  const float y1 = first->transform().position().y;
  // Nearly there (it counts as standing at the square) but still on its way.
  ASSERT_TRUE(StepUntil(f.world(),
                        [&] { return std::fabs(falling->transform().position().y - y1) < 0.25f; }));
  ASSERT_TRUE(falling->falling);
  blocker->gameObject()->SetActive(false);
  second->item = nullptr;
  first->CheckFallOut();
  ASSERT_EQ(falling->square.get(), second) << "sent on";
  ASSERT_TRUE(StepUntil(f.world(), [&] {
    return !falling->falling && !falling->needFall && falling->fallingID == 0;
  })) << "still waiting to fall";
  StepUntil(
      f.world(), [] { return false; }, 30);
  EXPECT_EQ(second->item.get(), falling);
  EXPECT_EQ(first->item, nullptr);
  EXPECT_NEAR(falling->transform().position().y, second->transform().position().y, 0.05f);
}

}  // namespace
}  // namespace gumdrop
