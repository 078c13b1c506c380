/*
 * Plays mouse input from a text script, one "<frame> action x y" per line. Parse checks the text
 * and sorts the steps by frame, and Load does the same for a file. Apply takes the current frame
 * number and sends the steps that are due to the InputFeeder as SDL mouse events. next_ marks the
 * first step not yet fed, so a step is fed once and an earlier frame number replays nothing.
 */
#include "gumdrop/desktop/PointerScript.h"

#include <SDL2/SDL_events.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "gumdrop/desktop/InputFeeder.h"
#include "gumdrop/desktop/Letterbox.h"
#include "gumdrop/desktop/ScriptFile.h"
#include "gumdrop/engine/Log.h"

namespace gumdrop::desktop {

namespace {

// The whole word must be used up: "12px" stops at the p and fails, as does a number too large for
// int. A minus sign is accepted, so callers check the range themselves.
bool WholeNumber(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

const char* VerbName(PointerScript::Action a) {
  switch (a) {
    case PointerScript::Action::Down:
      return "down";
    case PointerScript::Action::Move:
      return "move";
    case PointerScript::Action::Up:
      return "up";
    case PointerScript::Action::RightClick:
      return "right";
  }
  return "?";
}

// A window pixel in window units, the unit of SDL's mouse events (they differ on a
// high-density screen only).
int ToWindowUnits(int pixels, float pixelsPerUnit) {
  // Written as a negation so that NaN is caught along with zero and negative scales; the pixel
  // value is then used unchanged.
  if (!(pixelsPerUnit > 0)) return pixels;
  // At 2 pixels per unit, pixel 301 is 150.5 units and rounds to 151.
  return static_cast<int>(std::lround(float(pixels) / pixelsPerUnit));
}

}  // namespace

// Stops at the first bad line and returns its message, with no partial script. The width and
// height are the window's size in pixels, the unit the script uses.
engine::Result<PointerScript> PointerScript::Parse(const std::string& text, int width, int height) {
  using R = engine::Result<PointerScript>;
  PointerScript script;
  std::istringstream in(text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    const std::string at = "line " + std::to_string(n) + ": ";
    // A line holding only a comment becomes blank and is skipped, but still counts in n, so
    // messages match the file's line numbers.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string frameText, verb;
    if (!(words >> frameText)) continue;  // blank
    Step s;
    s.line = n;
    if (!WholeNumber(frameText, s.frame) || s.frame < 0)
      return R::Fail(at + "\"" + frameText + "\" is not a frame number (0 or more)");
    if (!(words >> verb))
      return R::Fail(at + "frame " + frameText + " needs an action: down, move, up or right");
    if (verb == "down") {
      s.action = Action::Down;
    } else if (verb == "move") {
      s.action = Action::Move;
    } else if (verb == "up") {
      s.action = Action::Up;
    } else if (verb == "right") {
      s.action = Action::RightClick;
    } else {
      return R::Fail(at + "\"" + verb + "\" is not an action (down, move, up or right)");
    }
    std::string xText, yText;
    // Read as words, not as ints: reading "10.5" into an int would take 10 and leave ".5" to be
    // mistaken for the next value.
    if (!(words >> xText >> yText))
      return R::Fail(at + "\"" + verb + "\" needs a position: x y, in window pixels");
    if (!WholeNumber(xText, s.x))
      return R::Fail(at + "\"" + xText + "\" is not a whole number of pixels");
    if (!WholeNumber(yText, s.y))
      return R::Fail(at + "\"" + yText + "\" is not a whole number of pixels");
    std::string extra;
    if (words >> extra)
      return R::Fail(at + "unexpected \"" + extra + "\" after the position (one x y a line)");
    // Positions count from 0, so in a window 800 pixels wide the last valid x is 799.
    if (s.x < 0 || s.y < 0 || s.x >= width || s.y >= height)
      return R::Fail(at + "(" + xText + ", " + yText + ") is outside the window (" +
                     std::to_string(width) + "x" + std::to_string(height) + " pixels)");
    script.steps_.push_back(s);
  }
  // Frame order, file order within a frame.
  std::stable_sort(script.steps_.begin(), script.steps_.end(),
                   [](const Step& a, const Step& b) { return a.frame < b.frame; });
  return script;
}

engine::Result<PointerScript> PointerScript::Load(const std::string& path, int width, int height) {
  using R = engine::Result<PointerScript>;
  auto text = ReadScriptFile(path);
  if (!text) return R::Fail(text.error());
  auto r = Parse(*text, width, height);
  if (!r) return R::Fail(path + ": " + r.error());
  // Parse accepts a text with no steps; only loading from a file treats that as an error.
  if (r->steps().empty())
    return R::Fail(path + ": holds no pointer lines (lines \"<frame> down|move|up|right x y\")");
  return r;
}

int PointerScript::Apply(int frame, InputFeeder& feeder, engine::World& world, const Letterbox& box,
                         int windowWidth, int windowHeight) {
  int fed = 0;
  // Steps from skipped frames are fed late, not dropped: a call for frame 12 after one for frame 9
  // feeds those of 10, 11 and 12, in that order.
  while (next_ < steps_.size() && steps_[next_].frame <= frame) {
    const Step& s = steps_[next_++];
    // Converted here and not in Parse, because the scale comes from the letterbox passed with this
    // call.
    const int x = ToWindowUnits(s.x, box.pixelsPerWindowUnitX);
    const int y = ToWindowUnits(s.y, box.pixelsPerWindowUnitY);
    // The events SDL sends for a mouse (not made up from a touch: `which` is the mouse's 0).
    auto button = [&](Uint32 type, Uint8 which) {
      SDL_Event e{};
      e.type = type;
      e.button.button = which;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
      feeder.Handle(e, world, box, windowWidth, windowHeight);
    };
    switch (s.action) {
      case Action::Down:
        button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
        break;
      case Action::Up:
        button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
        break;
      case Action::RightClick:
        // One script line gives both press and release, while a left click needs separate "down"
        // and "up" lines.
        button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
        button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
        break;
      case Action::Move: {
        // Only the type and position are set; the relative motion and held-button mask stay 0,
        // even between a "down" and an "up".
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        feeder.Handle(e, world, box, windowWidth, windowHeight);
        break;
      }
    }
    ++fed;
    // Logs the script's own pixel position, not the converted one, so it can be matched to the
    // line.
    engine::Log::Info("Input", "frame " + std::to_string(frame) + ": " + VerbName(s.action) + " " +
                                   std::to_string(s.x) + " " + std::to_string(s.y) + " (line " +
                                   std::to_string(s.line) + ")");
  }
  return fed;
}

}  // namespace gumdrop::desktop
