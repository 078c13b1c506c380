// A script of swaps for the game in the window (--replay FILE), one per line:
//
//   # comments and blank lines are skipped
//   120 swap 3 4 4 4     at frame 120, swap the items on (col 3, row 4) and (col 4, row 4)
//   400 auto             at frame 400, the move finder's move (the one its hint shows)
//   560 spread           at frame 560, the swap that spreads jelly the furthest (the move
//                        finder's when no swap lines anything up)
//
// Frames count from the start of the run. A swap the game does not take then (not playing,
// a turn still resolving, not neighbours) is logged and skipped. The game decides everything
// else, so a replay shows real turns resolving.
#pragma once

#include <string>
#include <vector>

#include "gumdrop/engine/Result.h"

namespace gumdrop::engine {
class World;
}

namespace gumdrop::desktop {

class Replay {
 public:
  struct Step {
    int frame = 0;
    bool automatic = false;
    bool spread = false;
    int col1 = 0, row1 = 0, col2 = 0, row2 = 0;
  };

  /// Reads a script; an error names the line and what is wrong with it.
  static engine::Result<Replay> Parse(const std::string& text);
  static engine::Result<Replay> Load(const std::string& path);

  /// Makes the swaps due at this frame. Returns how many the game took.
  int Apply(int frame);

  const std::vector<Step>& steps() const { return steps_; }
  int taken() const { return taken_; }

 private:
  std::vector<Step> steps_;
  size_t next_ = 0;
  int taken_ = 0;
};

}  // namespace gumdrop::desktop
