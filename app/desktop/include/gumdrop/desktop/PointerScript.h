// A scripted pointer for the game in the window (--input FILE), one action per line:
//
//   # comments and blank lines are skipped
//   120 down 360 900     at frame 120 the primary button goes down at pixel (360, 900)
//   121 move 420 900     the pointer moves there (button held or not)
//   122 up 420 900       the primary button comes up there
//   300 right 100 200    a secondary-button click (down and up) there
//
// Positions are pixels of the window with the origin at its upper-left, as read off a
// screenshot (--screenshot). Each action is fed to the InputFeeder as the mouse event SDL would
// send, so it goes through the same letter-box mapping as a real mouse and the game cannot tell
// the two apart. Frames count from the start of the run, as a replay's do; actions of one frame
// are fed in file order, before that frame's step.
#pragma once

#include <string>
#include <vector>

#include "gumdrop/engine/Result.h"

namespace gumdrop::engine {
class World;
}

namespace gumdrop::desktop {

class InputFeeder;
struct Letterbox;

class PointerScript {
 public:
  enum class Action { Down, Move, Up, RightClick };
  struct Step {
    int line = 0;  // in the script, for messages
    int frame = 0;
    Action action = Action::Move;
    int x = 0, y = 0;  // window pixels, upper-left origin
  };

  /// Reads a script for a window of `width x height` pixels (what a screenshot of it measures);
  /// an error names the line and what is wrong with it.
  static engine::Result<PointerScript> Parse(const std::string& text, int width, int height);
  static engine::Result<PointerScript> Load(const std::string& path, int width, int height);

  /// Feeds every action due by `frame` that was not fed yet, through `feeder` as mouse events.
  /// `box`, `windowWidth` and `windowHeight` are what the frame loop hands the feeder for real
  /// events; on a high-density screen the pixels are turned into window units first. Returns
  /// how many actions were fed.
  int Apply(int frame, InputFeeder& feeder, engine::World& world, const Letterbox& box,
            int windowWidth, int windowHeight);

  const std::vector<Step>& steps() const { return steps_; }
  int fed() const { return static_cast<int>(next_); }

 private:
  std::vector<Step> steps_;
  size_t next_ = 0;
};

}  // namespace gumdrop::desktop
