// Replays pinned as golden hashes: on each fixture level, the same seed and the same swaps must
// give the same field (every cell's kind and colour), score and frame count. A change to the
// rules of filling, matching or falling shows up here first; when it is meant, record the new
// hash that the failure prints.
#include <gtest/gtest.h>

#include <cstdint>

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

}  // namespace
}  // namespace gumdrop
