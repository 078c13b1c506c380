// The move finder in a running level: the hint's nudge after idle time, the no-move report, a
// move that makes a pending hint stale, the tutorial's items, the automatic player, and a
// property over many seeded fields checked against every swap tried through the group finder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/AI.h"
#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "core/ScriptedSwap.h"
#include "field/FieldBoard.h"
#include "game/ai/AutomaticPlayer.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/World.h"
#include "items/Item.h"
#include "matching/CombineManager.h"
#include "support/GameHarness.h"
#include "system/DebugSettings.h"

namespace gumdrop::ai {
namespace {

using items::Item;
using level::GameState;

// Level 1 in play with its field at rest.
struct InPlay {
  explicit InPlay(uint32_t seed = 12345) : game(Options(seed)), scope(game.world()) {
    ok = game.PlayLevel(1);
    playingAt = Now();
    ok = ok && game.StepUntilStill();
    lm = game.levelManager();
    field = lm ? lm->field() : nullptr;
  }
  static harness::GameHarness::Options Options(uint32_t seed) {
    harness::GameHarness::Options o;
    o.seed = seed;
    return o;
  }
  double Now() { return game.world().clock.time; }

  harness::GameHarness game;
  engine::World::Scope scope;
  bool ok = false;
  double playingAt = 0;
  core::LevelManager* lm = nullptr;
  field::FieldBoard* field = nullptr;
};

// Every square's item, by column and row (null where there is none).
Item* At(field::FieldBoard& f, int col, int row) {
  blocks::Square* s = f.GetSquare(col, row);
  return s ? s->item.get() : nullptr;
}

// Whether swapping the colours of two neighbours lines up a group the game would destroy.
bool SwapMakesAGroup(core::LevelManager& lm, field::FieldBoard& f, Item* a, Item* b) {
  const int ca = a->color(), cb = b->color();
  if (ca == cb) return false;
  a->SetColor(cb);
  b->SetColor(ca);
  const bool group = !lm.GetCombineManager().GetCombines(f, level::ItemsTypes::NONE).empty();
  a->SetColor(ca);
  b->SetColor(cb);
  return group;
}

bool AnySwapMakesAGroup(core::LevelManager& lm, field::FieldBoard& f) {
  const int cols = f.fieldData.maxCols, rows = f.fieldData.maxRows;
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      Item* a = At(f, col, row);
      if (!a) continue;
      for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
        Item* b = At(f, col + dc, row + dr);
        if (b && SwapMakesAGroup(lm, f, a, b)) return true;
      }
    }
  return false;
}

// Colours the field so that it holds no line and no swap makes one: along a row the colours go
// 0 1 2 3 4 0 ..., each row three further on.
void LayNoMoveField(field::FieldBoard& f) {
  for (int row = 0; row < f.fieldData.maxRows; ++row)
    for (int col = 0; col < f.fieldData.maxCols; ++col)
      if (Item* it = At(f, col, row)) it->SetColor((col + 3 * row) % 5);
}

// Steps until the automatic player's first move has been resolved and the field has been at rest
// for a few frames, with no hint pending.
bool AfterTheFirstAutomaticMove(InPlay& p) {
  if (!p.game.StepUntil([&] { return p.lm->moveID > 0; }, 1200)) return false;
  int quiet = 0;
  return p.game.StepUntil(
      [&] {
        const bool rest = p.game.FieldStill() && !p.lm->DragBlocked() &&
                          !p.lm->findMatchesStarted && AI::THIS->corCount == 0;
        quiet = rest ? quiet + 1 : 0;
        return quiet >= 5;
      },
      1200);
}

TEST(Hint, AfterTheIdleTimeTheHintsItemsNudge) {
  InPlay p;
  ASSERT_TRUE(p.ok);
  AI* ai = AI::THIS;
  ASSERT_NE(ai, nullptr);
  const int before = ai->hintsShown;
  ASSERT_TRUE(p.game.StepUntil([&] { return ai->hintsShown > before; }, 600));
  // One second of the search, one of the hint task.
  EXPECT_GE(p.Now() - p.playingAt, 1.95) << "no hint while the player may still be looking";
  EXPECT_LE(p.Now() - p.playingAt, 2.1);
  p.game.Step();
  std::vector<Item*> hint = ai->GetCombine();
  ASSERT_GE(hint.size(), 2u);
  for (Item* it : hint) {
    ASSERT_NE(it->anim.get(), nullptr);
    EXPECT_TRUE(it->anim->IsInState("Tip")) << "every item of the hint nudges";
  }
  EXPECT_TRUE(std::find(hint.begin(), hint.end(), ai->TipItem()) != hint.end());
  // While the player waits the hint comes back, about every two seconds.
  const int shown = ai->hintsShown;
  p.game.StepSeconds(4.5f);
  EXPECT_GE(ai->hintsShown, shown + 2);
  EXPECT_LE(ai->hintsShown, shown + 3);
  EXPECT_LE(ai->corCount, 1) << "one hint animation at a time";
}

TEST(Hint, AFieldWithoutAMoveIsReportedOncePerSearchAndNotToTheAutomaticPlayer) {
  struct Case {
    const char* what;
    bool automatic;
  };
  for (const Case& c : {Case{"a player", false}, Case{"the automatic player", true}}) {
    SCOPED_TRACE(c.what);
    InPlay p;
    ASSERT_TRUE(p.ok);
    AI* ai = AI::THIS;
    std::unique_ptr<AutomaticPlayer> flag;
    if (c.automatic) flag = std::make_unique<AutomaticPlayer>(ai);
    // Let the first hint go by, so the next search sees the new field from its start.
    ASSERT_TRUE(p.game.StepUntil([&] { return ai->hintsShown > 0; }, 600));
    if (c.automatic) {
      // The automatic player has made its first move and the turn is over.
      ASSERT_TRUE(AfterTheFirstAutomaticMove(p));
    } else {
      ASSERT_TRUE(p.game.StepUntil([&] { return ai->corCount == 0; }, 600));
    }
    LayNoMoveField(*p.field);
    ASSERT_TRUE(p.lm->GetCombineManager().GetCombines(*p.field, level::ItemsTypes::NONE).empty());
    ASSERT_FALSE(AnySwapMakesAGroup(*p.lm, *p.field)) << "the laid field has no move";
    const int reports = ai->noMoveReports, sounds = p.lm->noMatchSounds;
    ASSERT_TRUE(p.game.StepUntil([&] { return ai->noMoveReports > reports; }, 600))
        << "state " << static_cast<int>(p.lm->gameStatus()) << " blocked " << p.lm->DragBlocked()
        << " hints " << ai->hintsShown << " moves " << p.lm->moveID;
    p.game.Step(2);
    EXPECT_EQ(ai->noMoveReports, reports + 1) << "one report per search";
    if (c.automatic) {
      EXPECT_EQ(p.lm->noMatchSounds, sounds) << "the search does not report it";
      EXPECT_EQ(p.lm->gameStatus(), GameState::Playing);
    } else {
      EXPECT_EQ(p.lm->noMatchSounds, sounds + 1);
      EXPECT_EQ(p.lm->gameStatus(), GameState::RegenLevel) << "the field is reshuffled";
    }
  }
}

TEST(Hint, NoReportWhileAnItemIsStillBeingDestroyed) {
  InPlay p;
  ASSERT_TRUE(p.ok);
  AI* ai = AI::THIS;
  ASSERT_TRUE(p.game.StepUntil([&] { return ai->corCount == 0 && ai->hintsShown > 0; }, 600));
  LayNoMoveField(*p.field);
  Item* going = At(*p.field, 4, 4);
  going->destroying = true;  // as if its destruction had not ended yet
  const int reports = ai->noMoveReports;
  p.game.StepSeconds(3.0f);
  EXPECT_EQ(ai->noMoveReports, reports) << "reported while the field was not at rest";
  EXPECT_EQ(p.lm->gameStatus(), GameState::Playing);
  going->destroying = false;
  EXPECT_TRUE(p.game.StepUntil([&] { return ai->noMoveReports > reports; }, 240));
}

TEST(Hint, TheAutomaticPlayerGetsAReshuffleWhenItsSearchesKeepFindingNothing) {
  InPlay p;
  ASSERT_TRUE(p.ok);
  AI* ai = AI::THIS;
  AutomaticPlayer flag(ai);
  ASSERT_TRUE(AfterTheFirstAutomaticMove(p));
  LayNoMoveField(*p.field);
  ASSERT_TRUE(p.game.StepUntil([&] { return p.lm->gameStatus() == GameState::RegenLevel; }, 900))
      << "the automatic player's game stood still";
  ASSERT_TRUE(p.game.StepUntilState(GameState::Playing, 900));
  const int moves = p.lm->moveID;
  ASSERT_TRUE(p.game.StepUntil([&] { return p.lm->moveID > moves; }, 900))
      << "play goes on on the reshuffled field";
}

TEST(Hint, AMoveInTheHintsFirstSecondCancelsIt) {
  InPlay p;
  ASSERT_TRUE(p.ok);
  AI* ai = AI::THIS;
  // The hint task has begun its first second: a hint is pending, none shown yet.
  ASSERT_TRUE(p.game.StepUntil([&] { return ai->corCount == 1; }, 600));
  ASSERT_EQ(ai->hintsShown, 0);
  std::vector<Item*> pending = ai->GetCombine();
  ASSERT_FALSE(pending.empty());
  core::CellSwap move;
  ASSERT_TRUE(core::FindSimpleSwap(*p.field, move));
  ASSERT_TRUE(p.game.Swap(move.col1, move.row1, move.col2, move.row2));
  p.game.StepSeconds(1.1f);
  EXPECT_EQ(ai->hintsShown, 0) << "the stale hint was shown";
  EXPECT_EQ(ai->corCount, 0);
}

TEST(Hint, TheReplaysAutoMoveIsTheHintsMove) {
  InPlay p;
  ASSERT_TRUE(p.ok);
  AI* ai = AI::THIS;
  core::CellSwap swap;
  ASSERT_TRUE(core::FindHintSwap(*p.field, swap));
  Item* tip = ai->TipItem();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip, At(*p.field, swap.col1, swap.row1)) << "the hinted item is the one dragged";
  // Screen y is up, rows grow downwards.
  EXPECT_EQ(swap.col2 - swap.col1, static_cast<int>(ai->vDirection.x));
  EXPECT_EQ(swap.row2 - swap.row1, -static_cast<int>(ai->vDirection.y));
  const int moves = p.lm->moveID;
  ASSERT_TRUE(core::ScriptedSwap(*p.lm, swap));
  p.game.StepUntilStill();
  EXPECT_EQ(p.lm->moveID, moves + 1) << "the game takes it";
}

TEST(Hint, InTheTutorialOnlyTheTutorialsItemsTakePart) {
  InPlay p;
  ASSERT_TRUE(p.ok);
  AI* ai = AI::THIS;
  ASSERT_TRUE(ai->FindMove(*p.field));
  std::vector<Item*> move = ai->GetCombine();
  Item* tip = ai->TipItem();
  for (Item* it : p.field->GetItems()) it->tutorialItem = false;
  p.lm->levelData->selectedTutorial = 1;  // else the tutorial state passes at once
  p.lm->SetGameStatus(GameState::Tutorial);
  ASSERT_EQ(p.lm->gameStatus(), GameState::Tutorial);
  EXPECT_FALSE(ai->FindMove(*p.field)) << "no item of the tutorial, no move";
  for (Item* it : move) it->tutorialItem = true;
  ASSERT_TRUE(ai->FindMove(*p.field));
  EXPECT_EQ(ai->TipItem(), tip);
  EXPECT_EQ(ai->GetCombine(), move);
}

TEST(Hint, OverManySeededFieldsTheFinderAgreesWithEverySwapTriedThroughTheGroupFinder) {
  int withMove = 0, withoutMove = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    InPlay p(seed);
    ASSERT_TRUE(p.ok);
    AI* ai = AI::THIS;
    // Fields between "no move at all" and "moves everywhere": the no-move layout with a few
    // squares (none up to a dozen) given random colours, drawn again while a line stands.
    engine::Random rng(seed);
    const int changes = static_cast<int>(seed % 13);
    do {
      LayNoMoveField(*p.field);
      std::vector<Item*> all = p.field->GetItems();
      for (int i = 0; i < changes; ++i)
        all[static_cast<size_t>(rng.Range(0, static_cast<int>(all.size())))]->SetColor(
            rng.Range(0, 5));
    } while (!p.lm->GetCombineManager().GetCombines(*p.field, level::ItemsTypes::NONE).empty());
    const bool found = ai->FindMove(*p.field);
    if (!found) {
      ++withoutMove;
      EXPECT_FALSE(AnySwapMakesAGroup(*p.lm, *p.field)) << "a move was there and not found";
      continue;
    }
    ++withMove;
    Item* tip = ai->TipItem();
    ASSERT_NE(tip, nullptr);
    const int moves = p.lm->moveID;
    ASSERT_TRUE(p.lm->PlayHintMove(tip, ai->vDirection));
    p.game.StepUntilStill();
    EXPECT_GT(p.lm->moveID, moves) << "the hinted swap was turned down";
  }
  // Both sides of the property were seen.
  EXPECT_GT(withMove, 0);
  EXPECT_GT(withoutMove, 0);
}

}  // namespace
}  // namespace gumdrop::ai
