// Games side by side in one process: each plays its own level with its own seed and must end
// exactly as it does alone, whether the games take turns frame by frame on one thread or run at
// once on threads of their own.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "support/Replay.h"

namespace gumdrop {
namespace {

using harness::Replay;
using harness::ReplayOutcome;

struct Game {
  int level;
  uint32_t seed;
};

// Two levels, and level 1 twice with different seeds: nothing of one may leak into another.
const std::vector<Game> kGames = {{1, 12345}, {2, 777}, {1, 4242}};
constexpr int kSwaps = 3;

std::vector<ReplayOutcome> Alone() {
  std::vector<ReplayOutcome> out;
  for (const Game& g : kGames) out.push_back(Replay(g.level, kSwaps, g.seed).Run());
  return out;
}

void ExpectSame(const std::vector<ReplayOutcome>& got, const std::vector<ReplayOutcome>& alone) {
  ASSERT_EQ(got.size(), alone.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(kGames[i].level) + ", seed " +
                 std::to_string(kGames[i].seed));
    EXPECT_EQ(got[i].swaps, kSwaps);
    EXPECT_EQ(got[i].score, alone[i].score);
    EXPECT_EQ(got[i].frames, alone[i].frames);
    EXPECT_EQ(got[i].hash, alone[i].hash);
  }
}

TEST(SideBySide, GamesSteppedInTurnOnOneThreadEndAsEachDoesAlone) {
  const std::vector<ReplayOutcome> alone = Alone();
  ASSERT_NE(alone[0].hash, alone[2].hash) << "the seeds should make two different games";

  std::vector<std::unique_ptr<Replay>> games;
  for (const Game& g : kGames) games.push_back(std::make_unique<Replay>(g.level, kSwaps, g.seed));
  // Frame by frame, each game in turn, until every one is over.
  for (bool running = true; running;) {
    running = false;
    for (auto& g : games) running = g->Advance() || running;
  }
  std::vector<ReplayOutcome> together;
  for (auto& g : games) together.push_back(g->outcome());
  ExpectSame(together, alone);
}

TEST(SideBySide, GamesOnThreadsOfTheirOwnEndAsEachDoesAlone) {
  const std::vector<ReplayOutcome> alone = Alone();
  std::vector<ReplayOutcome> together(kGames.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < kGames.size(); ++i)
    threads.emplace_back(
        [&together, i] { together[i] = Replay(kGames[i].level, kSwaps, kGames[i].seed).Run(); });
  for (std::thread& t : threads) t.join();
  ExpectSame(together, alone);
}

}  // namespace
}  // namespace gumdrop
