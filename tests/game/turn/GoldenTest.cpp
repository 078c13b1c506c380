// Replays pinned as golden hashes: on each fixture level, the same seed and the same swaps must
// give the same field (every cell's kind and colour), score and frame count. A change to the
// rules of filling, matching or falling shows up here first; when it is meant, record the new
// hash that the failure prints.
#include <gtest/gtest.h>

#include <cstdint>

#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "game/turn/HandLaidLevel.h"
#include "gumdrop/engine/World.h"
#include "items/Item.h"
#include "support/GameHarness.h"
#include "support/Replay.h"
#include "targets/TargetCounter.h"

namespace gumdrop {
namespace {

harness::ReplayOutcome Play(int level, int swaps) {
  return harness::Replay(level, swaps).Run();
}

// Goals out of reach, so no replay ends its level.
void KeepGoalsOpen(core::LevelManager& lm) {
  for (level::IGoalCounter* goal : lm.levelData->GetTargetCounters())
    goal->count = goal->Savecount = goal->preCount = 100000;
}

// Level 1 laid out by hand (no line anywhere), then one swap of each pairing of striped
// candies and packages, each placed on the field just before and let to settle: the hash sums
// up the frames each turn took, the field at the end (every cell's kind and colour) and the score.
harness::ReplayOutcome PlayPairings() {
  harness::ReplayOutcome out;
  harness::GameHarness game;
  if (!game.PlayLevel(1) || !game.StepUntilStill()) return out;
  engine::World::Scope in(game.world());
  core::LevelManager* lm = game.levelManager();
  lm->levelData->limit = 1000;
  field::FieldBoard* f = lm->field();
  // The laid field has no move (the move finder would reshuffle it) and the pairings clear
  // enough candies to meet level 1's goals: the field stays as laid and the level goes on.
  f->fieldData.noRegenLevel = true;
  KeepGoalsOpen(*lm);
  game.EmptyField();
  for (int row = 0; row < 9; ++row)
    for (int col = 0; col < 9; ++col)
      if (!f->GetSquare(col, row)->IsNone())
        game.PlaceItem("Item", col, row, turn_tests::BaseColor(col, row));
  game.Step();
  struct Pairing {
    const char *dragged, *partner;
    int col1, row1, col2, row2;
  };
  const Pairing pairings[] = {{"HORIZONTAL_STRIPED", "HORIZONTAL_STRIPED", 2, 2, 3, 2},
                              {"VERTICAL_STRIPED", "HORIZONTAL_STRIPED", 5, 5, 5, 6},
                              {"HORIZONTAL_STRIPED", "PACKAGE", 3, 4, 4, 4},
                              {"PACKAGE", "VERTICAL_STRIPED", 6, 3, 6, 2},
                              {"PACKAGE", "PACKAGE", 2, 6, 3, 6}};
  for (const Pairing& p : pairings) {
    game.PlaceItem(p.dragged, p.col1, p.row1, 1);
    game.PlaceItem(p.partner, p.col2, p.row2, 3);
    game.Step();
    if (!game.Swap(p.col1, p.row1, p.col2, p.row2)) return out;
    ++out.swaps;
    long frames = 0;
    for (int still = 0; still < 2 && frames < 2400; ++frames) {
      game.Step();
      still = game.FieldStill() ? still + 1 : 0;
    }
    out.Mix(frames);
    out.frames += frames;
  }
  out.score = core::LevelManager::Score;
  for (int row = 0; row < 9; ++row)
    for (int col = 0; col < 9; ++col) {
      blocks::Square* sq = f->GetSquare(col, row);
      items::Item* it = sq ? sq->item.get() : nullptr;
      out.Mix(it ? static_cast<int>(it->currentType) : -1);
      out.Mix(it && it->Combinable ? it->color() : -1);
    }
  out.Mix(out.score);
  return out;
}

TEST(Golden, TheSameSeedAndSwapsGiveTheSameGame) {
  struct Case {
    int level;
    uint64_t hash;
  };
  const Case cases[] = {{1, 0xa95ceeb3b58b2438ull}, {2, 0x4f45e9d08eee84bbull}};
  for (const Case& c : cases) {
    harness::ReplayOutcome a = Play(c.level, 3);
    EXPECT_EQ(a.swaps, 3) << "level " << c.level;
    harness::ReplayOutcome b = Play(c.level, 3);
    EXPECT_EQ(a.hash, b.hash) << "level " << c.level << ": two runs differ";
    EXPECT_EQ(a.hash, c.hash) << "level " << c.level << ": golden hash changed to 0x" << std::hex
                              << a.hash << std::dec << " (score " << a.score << ", " << a.frames
                              << " frames)";
  }
}

// The pairings' timings are pinned: how long each takes to come to rest is part of the hash.
TEST(Golden, OneSwapOfEachStripedAndPackagePairingGivesTheSameGame) {
  const uint64_t golden = 0xfe60ad3785535db6ull;
  harness::ReplayOutcome a = PlayPairings();
  EXPECT_EQ(a.swaps, 5);
  harness::ReplayOutcome b = PlayPairings();
  EXPECT_EQ(a.hash, b.hash) << "two runs differ";
  EXPECT_EQ(a.hash, golden) << "golden hash changed to 0x" << std::hex << a.hash << std::dec
                            << " (score " << a.score << ", " << a.frames << " frames)";
}

// Level 1 once its first fill has settled: two bonus items of the given kinds are put side by
// side in the middle of the field, the first is dragged onto the second, and the field settles.
harness::ReplayOutcome PlayBonusPair(const char* first, const char* second) {
  harness::ReplayOutcome out;
  harness::GameHarness game;
  if (!game.PlayLevel(1) || !game.StepUntilStill()) return out;
  engine::World::Scope in(game.world());
  // Two colour bombs clear enough to meet level 1's goals; the level goes on.
  KeepGoalsOpen(*game.levelManager());
  const long start = static_cast<long>(game.world().clock.frameCount);
  if (!game.PlaceItem(first, 4, 4) || !game.PlaceItem(second, 5, 4)) return out;
  if (!game.Swap(4, 4, 5, 4)) return out;
  out.swaps = 1;
  if (!game.StepUntilStill(6000)) return out;
  out.frames = static_cast<long>(game.world().clock.frameCount) - start;
  out.score = core::LevelManager::Score;
  const field::FieldBoard* f = game.levelManager()->field();
  for (const engine::Ref<blocks::Square>& sq : f->squaresArray) {
    const items::Item* it = sq ? sq->item.get() : nullptr;
    out.Mix(it ? static_cast<int>(it->currentType) : -1);
    out.Mix(it && it->Combinable ? it->color() : -1);
  }
  out.Mix(out.score);
  out.Mix(out.frames);
  return out;
}

TEST(Golden, ABonusPairSwapGivesTheSameGame) {
  struct Case {
    const char* first;
    const char* second;
    uint64_t hash;
  };
  const Case cases[] = {{"MULTICOLOR", "MULTICOLOR", 0xdf1f8d1a0a19313cull},
                        {"MARMALADE", "MARMALADE", 0x0d63948b3cad66b1ull}};
  for (const Case& c : cases) {
    harness::ReplayOutcome a = PlayBonusPair(c.first, c.second);
    EXPECT_EQ(a.swaps, 1) << c.first << " + " << c.second;
    harness::ReplayOutcome b = PlayBonusPair(c.first, c.second);
    EXPECT_EQ(a.hash, b.hash) << c.first << " + " << c.second << ": two runs differ";
    EXPECT_EQ(a.hash, c.hash) << c.first << " + " << c.second << ": golden hash changed to 0x"
                              << std::hex << a.hash << std::dec << " (score " << a.score << ", "
                              << a.frames << " frames)";
  }
}

}  // namespace
}  // namespace gumdrop
