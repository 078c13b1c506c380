// A scripted game of one level, summed up as a hash: the harness opens the level from the map,
// plays a number of swaps (each the first one, in reading order, that lines up three plain
// candies), lets each turn settle, and hashes the field (every cell's kind and colour), the score
// and the frames played. The same seed and the same swaps give the same hash: the golden replays
// pin it, and a game beside others must give the one it gives alone.
//
// The replay goes one frame at a time (Advance), so several games can be interleaved on one
// thread; Run plays it to the end.
#pragma once

#include <cstdint>
#include <memory>

#include "support/GameHarness.h"

namespace gumdrop::harness {

struct ReplayOutcome {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a over the field, the score and the frames
  int swaps = 0;
  long frames = 0;
  int score = 0;
  void Mix(int64_t v);
};

class Replay {
 public:
  Replay(int level, int swaps, uint32_t seed = GameHarness::Options{}.seed);

  /// One frame of the game (or, once the field is still, the next swap); false once the replay
  /// is over.
  bool Advance();
  /// Plays to the end.
  const ReplayOutcome& Run();
  bool done() const { return phase_ == Phase::Done; }
  /// The outcome so far (final once done).
  const ReplayOutcome& outcome() const { return outcome_; }
  GameHarness& game() { return *game_; }

 private:
  enum class Phase { ToPlay, Swap, Settle, Done };
  void Finish(bool hashField);

  std::unique_ptr<GameHarness> game_;
  ReplayOutcome outcome_;
  Phase phase_ = Phase::ToPlay;
  int swapsWanted_;
  int framesLeft_ = 0;
  int stillFrames_ = 0;
  long startFrame_ = 0;
};

}  // namespace gumdrop::harness
