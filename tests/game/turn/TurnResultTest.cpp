// Scripted turns on levels 1, 4 and 5 (one field, then ingredients, then three fields) give the
// score, frame count and final field pinned here. The turns are real ones, each played until
// the field is still, so every rule of a turn takes part: matching, bonus items, destruction,
// falls, slides and refills. Work that only makes the game faster must leave all three as they
// are; bench_turns --check-results plays the same check over 1,000 turns.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "gumdrop/engine/World.h"
#include "support/GameHarness.h"
#include "support/ScriptedTurns.h"

namespace gumdrop {
namespace {

struct Pinned {
  int level;
  int score;
  long frames;
  uint64_t hash;
};

void PrintTo(const Pinned& p, std::ostream* os) {
  *os << "level " << p.level;
}

constexpr int kTurns = 30;

class TurnResult : public testing::TestWithParam<Pinned> {};

TEST_P(TurnResult, ScriptedTurnsPlayAsPinned) {
  const Pinned& p = GetParam();
  harness::GameHarness game;
  ASSERT_TRUE(game.PlayLevel(p.level));
  engine::World::Scope in(game.world());
  harness::TurnRunOutcome o = harness::PlayScriptedTurns(kTurns, [&] { game.Step(); });
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.turns, kTurns);
  EXPECT_EQ(o.score, p.score);
  EXPECT_EQ(o.frames, p.frames);
  EXPECT_EQ(o.fieldHash, p.hash) << "the field hash changed to 0x" << std::hex << o.fieldHash;
}

INSTANTIATE_TEST_SUITE_P(Levels, TurnResult,
                         testing::Values(Pinned{1, 1610, 2129, 0xaea0141a553077c2ull},
                                         Pinned{4, 18030, 2644, 0x17160840e788463dull},
                                         Pinned{5, 28770, 3447, 0x44fa5a35861cbdb8ull}),
                         [](const testing::TestParamInfo<Pinned>& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
}  // namespace gumdrop
