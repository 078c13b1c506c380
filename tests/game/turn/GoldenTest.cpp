// Replays pinned as golden hashes: on each fixture level, the same seed and the same swaps must
// give the same field (every cell's kind and colour), score and frame count. A change to the
// rules of filling, matching or falling shows up here first; when it is meant, record the new
// hash that the failure prints.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "core/ScriptedSwap.h"
#include "field/FieldBoard.h"
#include "items/Item.h"
#include "support/GameHarness.h"

namespace gumdrop {
namespace {

using level::GameState;

struct Outcome {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a over the field, the score and the frames
  int swaps = 0;
  long frames = 0;
  int score = 0;
  void Mix(int64_t v) {
    for (int i = 0; i < 8; ++i) {
      hash ^= static_cast<uint64_t>(v >> (8 * i)) & 0xffu;
      hash *= 1099511628211ull;
    }
  }
};

Outcome Play(int level, int swaps) {
  harness::GameHarness game;
  game.SetLives(5);
  game.OpenLevelFromMap(level);
  game.PressPlay("MenuPlay");
  Outcome o;
  if (!game.StepUntilState(GameState::Playing)) return o;
  core::LevelManager* lm = game.levelManager();
  lm->levelData->limit = 1000;  // the replay is about turns, not about the level's end
  long start = static_cast<long>(game.world().clock.frameCount);
  for (int i = 0; i < swaps; ++i) {
    core::CellSwap s;
    if (!core::FindSimpleSwap(*lm->field(), s) || !core::ScriptedSwap(*lm, s)) break;
    ++o.swaps;
    if (!game.StepUntilStill(2400)) break;
  }
  o.frames = static_cast<long>(game.world().clock.frameCount) - start;
  o.score = core::LevelManager::Score;
  const field::FieldBoard* f = lm->field();
  for (int row = 0; row < f->fieldData.maxRows; ++row)
    for (int col = 0; col < f->fieldData.maxCols; ++col) {
      blocks::Square* sq = f->GetSquare(col, row);
      items::Item* it = sq ? sq->item.get() : nullptr;
      o.Mix(it ? static_cast<int>(it->currentType) : -1);
      o.Mix(it && it->Combinable ? it->color() : -1);
    }
  o.Mix(o.score);
  o.Mix(o.frames);
  return o;
}

TEST(Golden, TheSameSeedAndSwapsGiveTheSameGame) {
  struct Case {
    int level;
    uint64_t hash;
  };
  const Case cases[] = {{1, 0x7391285948323eeeull}, {2, 0x235043036142c028ull}};
  for (const Case& c : cases) {
    Outcome a = Play(c.level, 3);
    EXPECT_EQ(a.swaps, 3) << "level " << c.level;
    Outcome b = Play(c.level, 3);
    EXPECT_EQ(a.hash, b.hash) << "level " << c.level << ": two runs differ";
    EXPECT_EQ(a.hash, c.hash) << "level " << c.level << ": golden hash changed to 0x" << std::hex
                              << a.hash << std::dec << " (score " << a.score << ", " << a.frames
                              << " frames)";
  }
}

}  // namespace
}  // namespace gumdrop
