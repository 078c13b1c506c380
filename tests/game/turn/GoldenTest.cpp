// Replays pinned as golden hashes: on each fixture level, the same seed and the same swaps must
// give the same field (every cell's kind and colour), score and frame count. A change to the
// rules of filling, matching or falling shows up here first; when it is meant, record the new
// hash that the failure prints.
#include <gtest/gtest.h>

#include <cstdint>

#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "gumdrop/engine/World.h"
#include "items/Item.h"
#include "support/Replay.h"

namespace gumdrop {
namespace {

harness::ReplayOutcome Play(int level, int swaps) {
  return harness::Replay(level, swaps).Run();
}

TEST(Golden, TheSameSeedAndSwapsGiveTheSameGame) {
  struct Case {
    int level;
    uint64_t hash;
  };
  const Case cases[] = {{1, 0x7391285948323eeeull}, {2, 0x235043036142c028ull}};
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

// Level 1 once its first fill has settled: two bonus items of the given kinds are put side by
// side in the middle of the field, the first is dragged onto the second, and the field settles.
harness::ReplayOutcome PlayBonusPair(const char* first, const char* second) {
  harness::ReplayOutcome out;
  harness::GameHarness game;
  if (!game.PlayLevel(1) || !game.StepUntilStill()) return out;
  engine::World::Scope in(game.world());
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
  const Case cases[] = {{"MULTICOLOR", "MULTICOLOR", 0x9b6e6d5dd8463855ull},
                        {"MARMALADE", "MARMALADE", 0xae04b9a5f8ebd43eull}};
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
