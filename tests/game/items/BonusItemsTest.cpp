// The colour bomb, the marmalade and its pieces, the time bomb, the spiral and the ingredient on a
// hand-laid level 1: swaps with each partner kind, the sweep's timing, the pieces' choice of
// targets, the bomb's countdown and the ingredient's report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "game/turn/HandLaidLevel.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/World.h"
#include "items/Item.h"
#include "items/ItemMarmalade.h"
#include "items/ItemMulticolor.h"
#include "items/ItemUse.h"
#include "items/MarmaladeFly.h"
#include "items/itemTimeBomb.h"
#include "level/GoalReports.h"
#include "level/LevelData.h"
#include "pool/ObjectPooler.h"
#include "support/GameHarness.h"
#include "system/SoundBase.h"
#include "targets/TargetCounter.h"

namespace gumdrop::items {
namespace {

using blocks::Square;
using level::ItemsTypes;
using level::SquareTypes;

// An item put back into the pool still has an object, but an inactive one, so a valid pointer
// alone does not mean that the item is in play. Null counts as not live.
bool Live(const Item* it) {
  return it && it->gameObject() && it->gameObject()->activeInHierarchy();
}

// Fixture for one bonus item at a time on the hand-laid field. Tests that go through a table call
// TearDown and SetUp themselves, which gives each row a fresh field. Pointers taken before that
// are no longer valid.
class BonusItemsTest : public turn_tests::HandLaidLevel {
 protected:
  // The laid field has no move, so the move finder would reshuffle it a second into a case; and
  // the big bonus pairings clear enough candies to meet level 1's goals. Neither is what these
  // cases look at: the field stays as laid and the goals stay out of reach.
  void SetUp() override {
    HandLaidLevel::SetUp();
    // A fatal assertion in the base class leaves only the base SetUp. Without this return the
    // lines below would go on with a field or level that may not be there.
    if (HasFatalFailure()) return;
    field->fieldData.noRegenLevel = true;
    for (level::IGoalCounter* goal : lm->levelData->GetTargetCounters())
      goal->count = goal->Savecount = goal->preCount = 100000;
  }

  double Now() const { return game->world().clock.time; }

  // Squares whose hand-laid candy has colour `c`, except the ones listed.
  std::vector<Square*> SquaresOfColor(int c, std::set<Square*> except = {}) const {
    // Bonus items are left out even if they have the colour, because only type NONE counts as a
    // plain candy. The test for a null item comes first, so empty squares are passed over.
    std::vector<Square*> out;
    for (Square* sq : field->GetSquares())
      if (Item* it = sq->item.get();
          it && !except.count(sq) && it->currentType == ItemsTypes::NONE && it->color() == c)
        out.push_back(sq);
    return out;
  }

  // Stops the refill, so the squares a test watches keep what lands on them.
  void HoldFalls() { lm->_stopFall.emplace_back(game->world().CreateObject("HoldFalls")); }
  // The player's swap; once it is accepted (a swap waits for held falls before it takes
  // effect), the falls are held.
  void SwapThenHold(int col1, int row1, int col2, int row2) {
    // A change of moveID marks the swap as accepted. Holding the falls before that would keep the
    // swap waiting, and the wait below would run out.
    const int moves = lm->moveID;
    ASSERT_TRUE(game->Swap(col1, row1, col2, row2));
    ASSERT_TRUE(game->StepUntil([&] { return lm->moveID != moves; }));
    HoldFalls();
  }

  // Steps frames for `seconds`, calling `watch` after each.
  void Watch(float seconds, const std::function<void()>& watch) {
    // The end is taken from the game clock, not from real time. The watcher runs after each step,
    // so it sees the state at the end of a frame and can miss what begins and ends inside one.
    const double end = Now() + seconds;
    while (Now() < end) {
      game->Step();
      watch();
    }
  }
};

// --- the colour bomb ---

TEST_F(BonusItemsTest, MulticolorWithACandySweepsItsColourTwoItemsPerStep) {
  Item* bomb = game->PlaceItem("MULTICOLOR", 4, 4);
  ASSERT_NE(bomb, nullptr);
  const int c = At(5, 4)->color();
  // The partner's square is excluded because that candy is part of the swap and would blur the
  // timing of the others.
  const std::vector<Square*> targets = SquaresOfColor(c, {field->GetSquare(5, 4)});
  // Six candies at two a step fill at least three steps, enough to measure the time between them.
  ASSERT_GE(targets.size(), 6u);
  std::vector<ItemUse> watched;
  for (Square* sq : targets) watched.emplace_back(sq->item.get());
  const int scoreBefore = core::LevelManager::Score;
  const int sweepsBefore = system::SoundBase::Count("colorBombExpl");

  SwapThenHold(4, 4, 5, 4);
  std::map<size_t, double> hitAt;
  Watch(4.0f, [&] {
    // An empty handle, an item being destroyed and an inactive one all count as hit. The first
    // frame in which that is seen is kept, later frames do not overwrite it.
    for (size_t i = 0; i < watched.size(); ++i)
      if (Item* it = watched[i].get(); !hitAt.count(i) && (!it || it->destroying || !Live(it)))
        hitAt[i] = Now();
  });

  EXPECT_EQ(system::SoundBase::Count("colorBombExpl"), sweepsBefore + 1);
  ASSERT_EQ(hitAt.size(), watched.size()) << "every candy of the colour is hit";
  std::vector<double> times;
  for (const auto& [index, t] : hitAt) times.push_back(t);
  std::sort(times.begin(), times.end());
  // Hits come two at a time (the partner is one of the walk's entries too), 0.2 s apart.
  std::vector<std::vector<double>> steps;
  for (double t : times) {
    // Hits within 0.05 s of a step's first hit belong to that step. Times of 1.00, 1.02 and 1.20
    // give one step of two hits and one of a single hit.
    if (steps.empty() || t - steps.back().front() > 0.05) steps.emplace_back();
    steps.back().push_back(t);
  }
  int single = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_LE(steps[i].size(), 2u) << "step " << i;
    if (steps[i].size() == 1) ++single;
    if (i > 0) {
      // Times are read at frame ends, so the distance between steps may be off by a little and
      // gets a tolerance.
      EXPECT_NEAR(steps[i].front() - steps[i - 1].front(), ItemMulticolor::kSweepStep, 0.04)
          << "step " << i;
    }
  }
  // Six watched candies and the partner make seven entries, walked as 2, 2, 2 and 1. The step
  // shared with the partner shows one watched hit and so does the last, which gives two single
  // steps.
  EXPECT_LE(single, 2) << "only the step with the partner and the last may hit one candy";
  EXPECT_FALSE(Live(bomb)) << "the bomb fades out after its sweep";
  EXPECT_GT(core::LevelManager::Score, scoreBefore);
}

TEST_F(BonusItemsTest, MulticolorWithABonusTurnsTheColourIntoThePartnersKindAndSetsThemOff) {
  // The partner ends on (4, 4) and goes off as the walk starts: the candies its own blast takes
  // (a striped candy's column, a package's 3 x 3 block) are gone before the walk reaches them.
  struct Case {
    const char* partner;
    std::set<ItemsTypes> kinds;
    std::function<bool(const Square*)> inPartnersBlast;
  };
  // The striped row accepts both directions, since a converted candy may become either one
  // whatever the partner's direction is.
  const Case cases[] = {
      {"VERTICAL_STRIPED",
       {ItemsTypes::VERTICAL_STRIPED, ItemsTypes::HORIZONTAL_STRIPED},
       [](const Square* sq) { return sq->col == 4; }},
      {"PACKAGE",
       {ItemsTypes::PACKAGE},
       [](const Square* sq) { return std::abs(sq->col - 4) <= 1 && std::abs(sq->row - 4) <= 1; }},
      {"MARMALADE", {ItemsTypes::MARMALADE}, [](const Square*) { return false; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.partner);
    // SetUp has already run once for the test itself, so the field is torn down before the first
    // row too.
    TearDown();
    SetUp();
    Item* bomb = game->PlaceItem("MULTICOLOR", 4, 4);
    // The colour is read before the partner replaces the candy on this square, and the partner is
    // then made in that colour.
    const int c = At(5, 4)->color();
    Item* partner = game->PlaceItem(k.partner, 5, 4, c);
    ASSERT_NE(bomb, nullptr);
    ASSERT_NE(partner, nullptr);
    std::vector<Square*> targets;
    // The partner is not in this list, because it is no plain candy. Squares in its own blast are
    // dropped, since their candies may go before they are converted.
    for (Square* sq : SquaresOfColor(c))
      if (!k.inPartnersBlast(sq)) targets.push_back(sq);
    ASSERT_GE(targets.size(), 4u);
    // Squares are watched and not items, because the item on a square is exchanged when it is
    // converted. Each kind ever seen there is kept, as the new bonus may last only a few frames.
    std::map<Square*, std::set<ItemsTypes>> seen;
    std::set<const MarmaladeFly*> launched;

    SwapThenHold(4, 4, 5, 4);
    Watch(12.0f, [&] {
      for (Square* sq : targets)
        if (Item* it = sq->item.get()) {
          seen[sq].insert(it->currentType);
          // Only marmalades have this component. Their pieces go into a set, so a piece that is
          // seen in many frames is counted once.
          if (auto* m = it->GetComponent<ItemMarmalade>())
            for (MarmaladeFly* p : m->marmalades())
              if (p->canBeStarted) launched.insert(p);
        }
    });
    for (Square* sq : targets) {
      bool converted = false;
      for (ItemsTypes t : seen[sq]) converted = converted || k.kinds.count(t);
      EXPECT_TRUE(converted) << "square " << sq->col << "," << sq->row;
      // With the falls held no new item drops in, so a square that still holds one of the kinds
      // would mean a bonus that did not go off.
      Item* left = sq->item.get();
      EXPECT_TRUE(!left || !k.kinds.count(left->currentType)) << "a converted item went off";
    }
    if (std::string(k.partner) == "MARMALADE") {
      EXPECT_GE(launched.size(), targets.size()) << "each marmalade launched its pieces";
    }
    EXPECT_FALSE(Live(bomb));
  }
}

TEST_F(BonusItemsTest, TwoMulticolorsSweepTheFieldColumnByColumn) {
  Item* a = game->PlaceItem("MULTICOLOR", 4, 4);
  Item* b = game->PlaceItem("MULTICOLOR", 5, 4);
  Item* marmalade = game->PlaceItem("MARMALADE", 1, 1);
  ASSERT_TRUE(a && b && marmalade);
  std::map<int, double> columnHit;
  std::vector<std::pair<ItemUse, int>> columnOf;
  // The column is stored at the start, because an item that has been destroyed may no longer have
  // a square to ask. The two bombs are left out, as they are the cause of the sweep.
  for (Square* sq : field->GetSquares())
    if (Item* it = sq->item.get(); it && it != a && it != b) columnOf.emplace_back(it, sq->col);

  SwapThenHold(4, 4, 5, 4);
  Watch(3.0f, [&] {
    // The first item hit in a column sets the time for the whole column.
    for (const auto& [use, col] : columnOf)
      if (Item* it = use.get(); !columnHit.count(col) && (!it || it->destroying || !Live(it)))
        columnHit[col] = Now();
  });
  // This has to hold before the loop below, where indexing the map with a missing column would
  // quietly add it with time 0.
  ASSERT_EQ(columnHit.size(), 9u) << "every column is swept";
  for (int col = 1; col < 9; ++col)
    EXPECT_NEAR(columnHit[col] - columnHit[col - 1], ItemMulticolor::kColumnStep, 0.04)
        << "column " << col;
  // The marmalade lies in column 1 and is swept like any candy, so none of its pieces may have
  // been started.
  for (MarmaladeFly* p : marmalade->GetComponent<ItemMarmalade>()->marmalades())
    EXPECT_FALSE(p->canBeStarted) << "a marmalade hit by the double sweep leaves without pieces";
  EXPECT_FALSE(Live(a));
  EXPECT_FALSE(Live(b));
  EXPECT_FALSE(Live(marmalade));
  for (const auto& [use, col] : columnOf) EXPECT_FALSE(Live(use.get())) << "column " << col;
}

TEST_F(BonusItemsTest, MulticolorDestroyedByAnotherEffectSweepsThatEffectsColour) {
  // No swap is waiting here, so the falls can be held from the start.
  HoldFalls();
  Item* bomb = game->PlaceItem("MULTICOLOR", 4, 4);
  Item* by = At(1, 1);
  ASSERT_NE(by, nullptr);
  // Read while the candy is still on the field. The candy itself is left out of the targets,
  // because it is the cause of the sweep and nothing is claimed about what becomes of it.
  const int c = by->color();
  std::vector<ItemUse> targets;
  for (Square* sq : SquaresOfColor(c, {field->GetSquare(1, 1)}))
    targets.emplace_back(sq->item.get());
  ASSERT_FALSE(targets.empty());
  bomb->DestroyItem(false, true, by, false);
  game->StepSeconds(3.0f);
  for (const ItemUse& r : targets) EXPECT_FALSE(Live(r.get()));
  EXPECT_FALSE(Live(bomb));
}

TEST_F(BonusItemsTest, MulticolorDestroyedWithoutACauseSweepsAColourBelowTheLastOne) {
  HoldFalls();
  Item* bomb = game->PlaceItem("MULTICOLOR", 4, 4);
  // Grouped by colour before the blast, so that afterwards each colour can be judged as a whole.
  std::map<int, std::vector<ItemUse>> before;
  for (Square* sq : field->GetSquares())
    if (Item* it = sq->item.get(); it && it != bomb) before[it->color()].emplace_back(it);
  bomb->DestroyItem(false, true, nullptr, false);
  game->StepSeconds(3.0f);
  std::vector<int> swept;
  // A colour must be gone completely or untouched. If one of eight candies went and seven stayed,
  // the count of 7 would fail against 8.
  for (const auto& [c, list] : before) {
    const long live =
        std::count_if(list.begin(), list.end(), [](const ItemUse& r) { return Live(r.get()); });
    if (live == 0) {
      swept.push_back(c);
    } else {
      EXPECT_EQ(live, static_cast<long>(list.size())) << "colour " << c << " is left alone";
    }
  }
  ASSERT_EQ(swept.size(), 1u);
  // Colours are numbered from 0. With a colour limit of 5 this accepts 0 to 3 and refuses 4, the
  // last one.
  EXPECT_LT(swept[0], lm->levelData->colorLimit - 1);
}

TEST_F(BonusItemsTest, BeforeAWinAMulticolorHitByAnEffectAlsoSweepsTheFirstPlainCandysColour) {
  HoldFalls();
  Item* bomb = game->PlaceItem("MULTICOLOR", 4, 4);
  ASSERT_NE(bomb, nullptr);
  // The first square of the field's array holding a plain candy (the corners are holes).
  Item* first = nullptr;
  // The order of squaresArray decides which candy becomes the partner, so the test walks the same
  // array and stops at its first plain candy.
  for (const engine::Ref<Square>& sq : field->squaresArray)
    if (Item* it = sq ? sq->item.get() : nullptr; it && it->currentType == ItemsTypes::NONE) {
      first = it;
      break;
    }
  ASSERT_NE(first, nullptr);
  std::vector<ItemUse> sameColour;
  for (Square* sq : SquaresOfColor(first->color(), {first->square.get()}))
    sameColour.emplace_back(sq->item.get());
  const ItemUse firstUse(first);
  const int sweeps = system::SoundBase::Count("colorBombExpl");
  // The state has to be set before the bomb is destroyed. In ordinary play the same call sweeps
  // one colour, as the previous test shows.
  lm->SetGameStatus(level::GameState::PreWinAnimations);
  bomb->DestroyItem(false, true, nullptr, false);
  game->Step(2);
  EXPECT_TRUE(!firstUse.get() || firstUse.get()->destroying)
      << "the bomb took the first plain candy as its partner";
  // Each sweep plays this sound once, so two more plays mean two sweeps. The second colour is not
  // known in advance, which is why only the first one is checked below.
  EXPECT_EQ(system::SoundBase::Count("colorBombExpl"), sweeps + 2)
      << "that candy's colour and a colour of its own";
  game->StepSeconds(3.0f);
  for (const ItemUse& u : sameColour) EXPECT_FALSE(Live(u.get()));
}

// --- the marmalade ---

TEST_F(BonusItemsTest, MarmaladePiecesTakeTheDesignersCellsInOrderEachOnce) {
  HoldFalls();
  Item* m = game->PlaceItem("MARMALADE", 4, 4);
  // Six entries shrink to three: one lies outside, one repeats, and one has no item. That leaves
  // exactly one target for each of the three pieces, in the order listed.
  ASSERT_NE(m, nullptr);
  // (20, 20) is outside the field, (0, 8) is a hole without an item, (2, 2) appears twice.
  m->itemForEditor.TargetMarmaladePositions = {{20, 20}, {2, 2}, {2, 2}, {7, 1}, {0, 8}, {1, 7}};
  Item* expected[] = {At(2, 2), At(7, 1), At(1, 7)};
  m->DestroyItem(false, true, nullptr, false);
  // Two frames are enough for the pieces to choose their targets and too short for them to land,
  // so the aim can still be read.
  game->Step(2);
  const std::vector<MarmaladeFly*> pieces = m->GetComponent<ItemMarmalade>()->marmalades();
  ASSERT_EQ(pieces.size(), 3u);
  for (size_t i = 0; i < pieces.size(); ++i) {
    ASSERT_NE(pieces[i]->TargetItem(), nullptr) << "piece " << i;
    EXPECT_EQ(pieces[i]->TargetItem()->GetItem(), expected[i]) << "piece " << i;
    // The claim goes both ways: the piece knows its target and the target points back at the
    // piece. Other pieces are kept off it by that pointer.
    EXPECT_EQ(expected[i]->marmaladeTarget.get(), pieces[i]->gameObject());
  }
  std::vector<ItemUse> uses;
  for (Item* it : expected) uses.emplace_back(it);
  game->StepSeconds(5.0f);
  for (const ItemUse& u : uses) EXPECT_TRUE(!u.get() || u.get()->destroying) << "each was hit";
  EXPECT_FALSE(Live(m)) << "the marmalade leaves once its pieces have landed";
}

TEST_F(BonusItemsTest, PiecesOfTwoMarmaladesNeverShareATarget) {
  Item* m1 = game->PlaceItem("MARMALADE", 3, 4);
  Item* m2 = game->PlaceItem("MARMALADE", 4, 4);
  ASSERT_TRUE(m1 && m2);
  // Swapped together, both launch.
  SwapThenHold(3, 4, 4, 4);
  // Three pieces from each marmalade are put in one list, so a shared target is noticed within a
  // marmalade as well as between the two.
  std::vector<MarmaladeFly*> pieces = m1->GetComponent<ItemMarmalade>()->marmalades();
  for (MarmaladeFly* p : m2->GetComponent<ItemMarmalade>()->marmalades()) pieces.push_back(p);
  ASSERT_EQ(pieces.size(), 6u);
  int framesChecked = 0;
  std::set<const MarmaladeFly*> launched;
  Watch(6.0f, [&] {
    // A new set for each frame. Two pieces may aim at the same object at different times, but not
    // in the same frame.
    std::set<const engine::SceneObject*> targets;
    for (MarmaladeFly* p : pieces) {
      if (p->canBeStarted) launched.insert(p);
      // Pieces that are inactive or have not chosen a target yet have nothing to compare.
      if (!p->gameObject()->activeSelf() || !p->TargetItem()) continue;
      EXPECT_TRUE(targets.insert(p->TargetItem()->GetSceneObject()).second)
          << "two pieces aim at one target";
      ++framesChecked;
    }
  });
  EXPECT_EQ(launched.size(), 6u) << "both marmalades launch";
  // Guards against an empty pass: without a single aimed piece seen, the check for shared targets
  // would never have run.
  EXPECT_GT(framesChecked, 0);
  EXPECT_FALSE(Live(m1));
  EXPECT_FALSE(Live(m2));
}

TEST_F(BonusItemsTest, NearestTargetCountsBonusKindsNearerByTheirKindNumber) {
  Item* candy = At(1, 1);
  Item* other = At(1, 2);
  Item* bomb = game->PlaceItem("TimeBomb", 2, 0);
  Item* package = game->PlaceItem("PACKAGE", 3, 0);
  Item* striped = game->PlaceItem("VERTICAL_STRIPED", 4, 0);
  ASSERT_TRUE(candy && other && bomb && package && striped);
  // Moves the item's transform and leaves its square as it is. The piece is taken to be at the
  // origin, so x is the distance.
  auto put = [](Item* it, float x) { it->transform().SetPosition({x, 0, 0}); };
  struct Case {
    const char* what;
    std::vector<std::pair<Item*, float>> at;  // item and its distance from the piece
    Item* winner;
  };
  // Seen as a head start in distance, the time bomb's must lie between 7.4 and 8.05: at 7.9 it has
  // to come in under the candy's 0.5, and at 8.1 it has to stay above 0.05.
  const Case cases[] = {
      {"a time bomb 7.9 away beats a candy 0.5 away", {{candy, 0.5f}, {bomb, 7.9f}}, bomb},
      {"a time bomb 8.1 away loses to a candy 0.05 away", {{candy, 0.05f}, {bomb, 8.1f}}, candy},
      {"a package at the same distance beats a candy", {{candy, 2}, {package, 2}}, package},
      {"a striped item at the same distance beats a package",
       {{package, 2}, {striped, 2}},
       striped},
      {"equal keys keep the candidate order", {{other, 1}, {candy, 1}}, other},
  };
  for (const Case& k : cases) {
    std::vector<blocks::IMarmaladeTargetable*> list;
    // The list keeps the order of the table, which matters in the last row: with equal keys the
    // first candidate wins, and there that is the item named other.
    for (auto [it, d] : k.at) {
      put(it, d);
      list.push_back(it);
    }
    EXPECT_EQ(MarmaladeFly::Nearest(list, {0, 0, 0}), k.winner) << k.what;
  }
}

TEST_F(BonusItemsTest, MarmaladeConditionDropsClaimedDestroyingAndTheMarmaladeItself) {
  Item* m = game->PlaceItem("MARMALADE", 4, 4);
  // Two pieces of the same marmalade play the one that asks and its rival, so a claim is tied to
  // the single piece and not to the marmalade.
  MarmaladeFly* piece = m->GetComponent<ItemMarmalade>()->marmalades().front();
  MarmaladeFly* rival = m->GetComponent<ItemMarmalade>()->marmalades().back();
  Item* free = At(1, 1);
  Item* mine = At(1, 0);
  Item* claimed = At(2, 0);
  Item* dying = At(3, 0);
  // A claim by the asking piece itself does not rule a target out, otherwise a piece would lose
  // its own target when it checks again.
  mine->marmaladeTarget = piece->gameObject();
  claimed->marmaladeTarget = rival->gameObject();
  dying->destroying = true;
  const std::vector<blocks::IMarmaladeTargetable*> kept = MarmaladeFly::MarmaladeCondition(
      {free, mine, claimed, dying, m, nullptr}, piece->gameObject(), m);
  // The two that remain are in their original order, and the null entry is dropped without being
  // touched.
  EXPECT_EQ(kept, (std::vector<blocks::IMarmaladeTargetable*>{free, mine}));
  // The flag was set by hand with no destruction behind it, so it is cleared before the level is
  // torn down.
  dying->destroying = false;
}

TEST_F(BonusItemsTest, APieceCarryingABonusKindTurnsATimeBombIntoItAndSetsItOff) {
  struct Case {
    ItemsTypes carried;
    bool converted;
  };
  const Case cases[] = {
      {ItemsTypes::VERTICAL_STRIPED, true}, {ItemsTypes::PACKAGE, true}, {ItemsTypes::NONE, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(level::EnumName(k.carried));
    TearDown();
    SetUp();
    HoldFalls();
    Item* m = game->PlaceItem("MARMALADE", 1, 1);
    Item* bomb = game->PlaceItem("TimeBomb", 6, 6);
    ASSERT_TRUE(m && bomb);
    // Square and colour are noted first, because a conversion sends the bomb back to the pool and
    // puts another item in its place.
    Square* bombSquare = bomb->square.get();
    const int bombColour = bomb->color();
    MarmaladeFly* piece = m->GetComponent<ItemMarmalade>()->marmalades().front();
    // The flight is skipped: the kind, the target and the arrival are set by hand in this order,
    // since the kind carried decides what happens on arrival.
    piece->nextItemType = k.carried;
    piece->SetTargetItem(bomb);
    piece->ReachItem();
    EXPECT_TRUE(piece->reachedTarget || !piece->gameObject()->activeSelf());
    EXPECT_FALSE(piece->gameObject()->activeSelf()) << "the piece hides on arrival";
    // Read from the square and not through the bomb pointer. With type NONE it is still the bomb,
    // otherwise it is the new bonus.
    Item* now = bombSquare->item.get();
    if (k.converted) {
      ASSERT_NE(now, nullptr);
      EXPECT_EQ(now->currentType, k.carried);
      EXPECT_EQ(now->color(), bombColour);
      EXPECT_TRUE(now->destroying) << "the new bonus goes off at once";
      EXPECT_FALSE(Live(bomb)) << "the bomb went back to the pool";
    } else {
      EXPECT_TRUE(bomb->destroying) << "the bomb is destroyed without conversion";
    }
    game->StepSeconds(1.0f);
    // The bomb's removal by a piece is no countdown that ran out, so play has to go on after the
    // blast.
    EXPECT_EQ(lm->gameStatus(), level::GameState::Playing) << "the level does not fail";
  }
}

TEST_F(BonusItemsTest, MarmaladeOnJellySpreadsJellyAndPrefersSquaresWithoutIt) {
  HoldFalls();
  Item* m = game->PlaceItem("MARMALADE", 4, 4);
  // Everything is jelly but four squares far apart.
  const std::set<std::pair<int, int>> dry = {{1, 0}, {7, 0}, {1, 8}, {7, 8}};
  // Four dry squares for three pieces means that each piece can find one of its own and none is
  // forced onto jelly.
  for (Square* sq : field->GetSquares())
    if (!dry.count({sq->col, sq->row}))
      sq->SetType(SquareTypes::JellyBlock, 1, SquareTypes::NONE, 1);
  // The marmalade's own square has to be jelly, as that is what makes its pieces carry jelly with
  // them.
  ASSERT_EQ(m->square->type, SquareTypes::JellyBlock);
  std::set<std::pair<int, int>> aimed;
  const std::vector<MarmaladeFly*> pieces = m->GetComponent<ItemMarmalade>()->marmalades();
  m->DestroyItem(false, true, nullptr, false);
  Watch(6.0f, [&] {
    for (MarmaladeFly* p : pieces) {
      // The flag is looked at while the piece is in flight. Once it has landed and is hidden, its
      // values no longer matter.
      if (p->gameObject()->activeSelf()) {
        EXPECT_TRUE(p->setJelly);
      }
      if (blocks::IMarmaladeTargetable* t = p->TargetItem())
        if (Item* it = t->GetItem(); it && it->square)
          aimed.insert({it->square->col, it->square->row});
    }
  });
  ASSERT_FALSE(aimed.empty());
  for (const auto& cell : aimed) EXPECT_TRUE(dry.count(cell)) << cell.first << "," << cell.second;
  int jellied = 0;
  for (const auto& [col, row] : dry)
    if (field->GetSquare(col, row)->type == SquareTypes::JellyBlock) ++jellied;
  // Three of the four dry squares have changed and one is left over. Two pieces on the same square
  // would give 2.
  EXPECT_EQ(jellied, 3) << "each of the three pieces spread jelly where it landed";
  EXPECT_FALSE(Live(m));
}

TEST_F(BonusItemsTest, MarmaladeSwappedWithAStripedItemTurnsItsTargetsStriped) {
  Item* m = game->PlaceItem("MARMALADE", 4, 4);
  Item* striped = game->PlaceItem("HORIZONTAL_STRIPED", 5, 4);
  ASSERT_TRUE(m && striped);
  const std::vector<MarmaladeFly*> pieces = m->GetComponent<ItemMarmalade>()->marmalades();
  SwapThenHold(4, 4, 5, 4);
  std::set<ItemsTypes> madeOnTargets;
  // The square is kept because the target item is replaced when the piece arrives. The new item's
  // kind can then be read from the square.
  std::map<const MarmaladeFly*, engine::Ref<Square>> targetSquare;
  Watch(6.0f, [&] {
    for (MarmaladeFly* p : pieces) {
      if (!p->gameObject()->activeSelf()) continue;
      EXPECT_EQ(p->nextItemType, ItemsTypes::HORIZONTAL_STRIPED);
      if (blocks::IMarmaladeTargetable* t = p->TargetItem())
        if (Item* it = t->GetItem()) targetSquare[p] = it->square;
    }
    // Runs in each frame, also after a piece has landed, because the striped item stays on the
    // square only until it goes off.
    for (const auto& [p, sq] : targetSquare)
      if (Square* s = sq.get(); s && s->item) madeOnTargets.insert(s->item->currentType);
  });
  EXPECT_EQ(targetSquare.size(), 3u);
  EXPECT_TRUE(madeOnTargets.count(ItemsTypes::HORIZONTAL_STRIPED))
      << "the targets became striped items of the partner's kind";
  EXPECT_FALSE(Live(m));
  EXPECT_FALSE(Live(striped)) << "the striped partner went off";
}

// --- the time bomb ---

TEST_F(BonusItemsTest, TimeBombStartsAtItsFieldsTimerButNotBelowTenAndStopsAtZero) {
  struct Case {
    int bombTimer;
    int start;
  };
  const Case cases[] = {{7, 10}, {10, 10}, {12, 12}};
  for (const Case& k : cases) {
    // The timer is set before the bomb is placed, because the bomb takes its starting value from
    // the field at that moment. A value of 7 is raised to 10, while 12 is kept.
    field->fieldData.bombTimer = k.bombTimer;
    // The cast gives null both when nothing was placed and when the item is of another class, and
    // the next line catches either.
    auto* bomb = dynamic_cast<itemTimeBomb*>(game->PlaceItem("TimeBomb", 2 + k.start % 5, 2));
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->timer, k.start) << "bomb timer " << k.bombTimer;
    EXPECT_EQ(bomb->startTimer, k.start);
    engine::TextLabel* label = bomb->timerLabel.get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, std::to_string(k.start));
    EXPECT_NE(std::find(itemTimeBomb::Active().begin(), itemTimeBomb::Active().end(), bomb),
              itemTimeBomb::Active().end());
    // Three more turn ends than the bomb has. Starting from 10 that is 13 calls, which would end
    // at -3 if the countdown did not stop at 0.
    for (int i = 0; i < k.start + 3; ++i) bomb->OnTurnEnd();
    EXPECT_EQ(bomb->timer, 0);
    EXPECT_EQ(label->text, "0");
    pool->PutBack(bomb->gameObject());
    const std::vector<itemTimeBomb*> active = itemTimeBomb::Active();
    EXPECT_EQ(std::find(active.begin(), active.end(), bomb), active.end())
        << "a pooled bomb is not listed";
  }
}

TEST_F(BonusItemsTest, EveryTurnEndCountsTheBombsDownAndTheListShowsWhenOneReachesZero) {
  field->fieldData.bombTimer = 10;
  auto* bomb = dynamic_cast<itemTimeBomb*>(game->PlaceItem("TimeBomb", 7, 8));
  ASSERT_NE(bomb, nullptr);
  // One turn is left. The label is refreshed by hand, since writing to timer alone does not change
  // the text.
  bomb->timer = 1;
  bomb->UpdateTimer();
  // A swap that lines up three candies at the bottom.
  game->PlaceItem("Item", 1, 7, 3);
  game->PlaceItem("Item", 2, 8, 3);
  game->PlaceItem("Item", 3, 8, 3);
  game->PlaceItem("Item", 1, 8, 4);
  game->Step();
  ASSERT_TRUE(game->Swap(1, 7, 1, 8));
  ASSERT_TRUE(game->StepUntilStill());
  // One accepted move is one turn end, so 1 becomes 0 with no call to OnTurnEnd from the test.
  EXPECT_EQ(bomb->timer, 0);
  bool zero = false;
  for (const itemTimeBomb* b : itemTimeBomb::Active()) zero = zero || b->timer < 1;
  EXPECT_TRUE(zero) << "the end of level finds the bomb at 0 in the list";
}

TEST_F(BonusItemsTest, TimeBombDestroyedByAMatchExplodesHarmlessly) {
  HoldFalls();
  auto* bomb = dynamic_cast<itemTimeBomb*>(game->PlaceItem("TimeBomb", 4, 4));
  ASSERT_NE(bomb, nullptr);
  // Even a bomb whose countdown stands at 0 must not fail the level when it is destroyed in the
  // ordinary way.
  bomb->timer = 0;
  const int explosions = system::SoundBase::Count("explosion");
  bomb->DestroyItem(false, true, nullptr, false);
  game->StepSeconds(1.0f);
  EXPECT_EQ(system::SoundBase::Count("explosion"), explosions + 1);
  EXPECT_FALSE(Live(bomb));
  EXPECT_EQ(lm->gameStatus(), level::GameState::Playing);
}

TEST_F(BonusItemsTest, TimeBombFailureExplosionSpendsTheLimitBurstsAndCallsBack) {
  auto* bomb = dynamic_cast<itemTimeBomb*>(game->PlaceItem("TimeBomb", 4, 4));
  ASSERT_NE(bomb, nullptr);
  Square* sq = bomb->square.get();
  int calls = 0;
  bomb->ExlodeAnimation(false, [&] { ++calls; });
  // Checked before any frame has run: the limit is set to 0 at the call, ahead of the shaking and
  // the burst.
  EXPECT_EQ(lm->levelData->limit, 0);
  game->StepSeconds(1.0f);
  EXPECT_EQ(calls, 0) << "it shakes for a second first";
  game->StepSeconds(2.0f);
  // Three seconds have passed in all, and the callback must have run exactly once in that time.
  EXPECT_EQ(calls, 1);
  // Another item may have fallen onto the square by now, so the test asks only that it is not the
  // bomb. The bomb in turn must have let go of the square.
  EXPECT_NE(sq->item.get(), bomb) << "the bomb left its square";
  EXPECT_EQ(bomb->square.get(), nullptr);
}

TEST_F(BonusItemsTest, TimeBombWarningTurnsTheCounterRedAndPulsesIt) {
  auto* bomb = dynamic_cast<itemTimeBomb*>(game->PlaceItem("TimeBomb", 4, 4));
  ASSERT_NE(bomb, nullptr);
  engine::TextLabel* label = bomb->timerLabel.get();
  ASSERT_NE(label, nullptr);
  const int sounds = system::SoundBase::Count("timeOut");
  bomb->Warning();
  EXPECT_EQ(label->color, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(system::SoundBase::Count("timeOut"), sounds + 1);
  float largest = 0;
  // The largest scale over the whole time is kept, because the peak of 1.2 is passed in the middle
  // of the pulse and the scale is back at 1 when the watch ends.
  Watch(1.3f, [&] { largest = std::max(largest, label->transform().localScale->x); });
  EXPECT_NEAR(largest, 1.2f, 0.02f);
  EXPECT_NEAR(label->transform().localScale->x, 1.0f, 0.01f) << "the pulse ends at rest";
  // InitItem is called by hand in place of a trip through the pool, and it has to undo the red of
  // the warning.
  bomb->InitItem();
  EXPECT_EQ(label->color, (engine::Color{0.2863f, 0.2863f, 0.2863f, 1}))
      << "reused, it is grey again";
}

// --- the spiral and the ingredient ---

TEST_F(BonusItemsTest, SpiralDestructionTakesNoLayerOffItsSquare) {
  HoldFalls();
  Square* sq = field->GetSquare(4, 4);
  sq->SetType(SquareTypes::JellyBlock, 1, SquareTypes::NONE, 1);
  Item* spiral = game->PlaceItem("SPIRAL", 4, 4);
  ASSERT_NE(spiral, nullptr);
  // A neighbouring candy is named as the cause, so the spiral goes the way it does in a match and
  // the jelly under it still has to stay.
  spiral->DestroyItem(false, true, At(1, 1), false);
  game->StepSeconds(1.0f);
  EXPECT_FALSE(Live(spiral));
  EXPECT_EQ(sq->type, SquareTypes::JellyBlock);
}

TEST(IngredientReport,
     AnIngredientThatStopsFallingMakesTheReachBottomGoalsCheckOnlyWhenThereAreAny) {
  struct Case {
    int level;
    bool reports;
  };
  // The check is expected on level 4, which has goals for reaching the bottom, and not on level 1,
  // which has none.
  const Case cases[] = {{4, true}, {1, false}};
  for (const Case& k : cases) {
    harness::GameHarness game;
    ASSERT_TRUE(game.PlayLevel(k.level)) << "level " << k.level;
    // The scope is open for as long as the report's callback is read, replaced and put back, so
    // all of that happens in this game's world.
    engine::World::Scope scope(game.world());
    int checks = 0;
    auto previous = level::GoalReports::CheckBottom.get();
    // The counter wraps the callback that was there and still calls it, so the goals do their own
    // check as usual. An empty callback is not called.
    level::GoalReports::CheckBottom.get() = [&] {
      ++checks;
      if (previous) previous();
    };
    Item* ingredient = game.PlaceItem("INGREDIENT", 3, 0);
    ASSERT_NE(ingredient, nullptr);
    ingredient->OnStopFall();
    EXPECT_EQ(checks, k.reports ? 1 : 0) << "level " << k.level;
    // The replacement refers to local variables of this pass, so the old callback has to be back
    // before they go out of scope.
    level::GoalReports::CheckBottom.get() = previous;
  }
}

// Every swap of two bonus items is accepted and the field comes to rest afterwards.
TEST_F(BonusItemsTest, EveryTwoBonusSwapResolvesToAStillField) {
  // Six kinds in both roles give 36 pairs. The order counts, because the first item is the one
  // dragged and a pair can act differently the other way round.
  const char* kinds[] = {"MULTICOLOR",       "MARMALADE",          "PACKAGE",
                         "VERTICAL_STRIPED", "HORIZONTAL_STRIPED", "TimeBomb"};
  for (const char* first : kinds)
    for (const char* second : kinds) {
      SCOPED_TRACE(std::string(first) + " dragged onto " + second);
      TearDown();
      SetUp();
      Item* a = game->PlaceItem(first, 4, 4);
      Item* b = game->PlaceItem(second, 5, 4);
      ASSERT_TRUE(a && b);
      const int moves = lm->moveID;
      ASSERT_TRUE(game->Swap(4, 4, 5, 4));
      EXPECT_TRUE(game->StepUntilStill(6000));
      // Two time bombs make no bonus pair, so their swap spends no move and moveID stays as it
      // was. In the other 35 pairs it grows by one.
      const bool twoBombs = std::string(first) == "TimeBomb" && std::string(second) == "TimeBomb";
      EXPECT_EQ(lm->moveID, moves + (twoBombs ? 0 : 1)) << "the swap is accepted";
      EXPECT_EQ(lm->gameStatus(), level::GameState::Playing);
      // This holds for the colour bomb dragged onto the time bomb. The move is counted, yet both
      // items are still on the field once it is still. The reverse order is not checked here.
      if (std::string(first) == "MULTICOLOR" && std::string(second) == "TimeBomb") {
        EXPECT_TRUE(Live(a) && !a->destroying) << "a colour bomb has no effect with a time bomb";
        EXPECT_TRUE(Live(b));
      }
    }
}

}  // namespace
}  // namespace gumdrop::items
