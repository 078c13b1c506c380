/*
 * Turns the command-line words into one AppOptions, or into an error message that names the option
 * at fault. Parse walks the arguments once from left to right, starting from the header's
 * defaults, so a repeated option keeps its last value. Numbers go through ParseInt, whose ranges
 * exclude the default values that mean "not given". Rules that join two options wait until the
 * walk is over, so the order of the options doesn't matter. The first error ends the parse and no
 * partly filled options come back.
 */
#include "gumdrop/desktop/AppOptions.h"

#include <charconv>

namespace gumdrop::desktop {

using engine::Result;

namespace {

// Takes the text only if all of it is one decimal number within min..max, both included; `out` is
// written only on success.
bool ParseInt(const std::string& text, int min, int max, int& out) {
  int v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  // from_chars reports empty text, a leading space or plus sign, and a number too large for int
  // through `ec`. It stops quietly at the first character it can't use, so "12x" yields 12 with
  // `p` short of `end`, and the second test refuses it.
  if (ec != std::errc() || p != end || v < min || v > max) return false;
  out = v;
  return true;
}

}  // namespace

const char* AppOptions::Usage() {
  // The adjacent literals join into one static string, so the caller frees nothing. It ends in a
  // newline because main prints it without adding one.
  return "usage: gumdrop [--demo] [--level N] [--frames N [--screenshot FILE.png]] [--size WxH]\n"
         "               [--replay FILE] [--input FILE] [--seed N] [--report FILE]\n"
         "               [--memory-every N]\n"
         "  (no option)        play the game\n"
         "  --demo             open the drawing demo scene instead of the game\n"
         "  --level N          open level N at once\n"
         "  --frames N         stop after N frames of 1/60 s each, run as fast as possible\n"
         "  --screenshot FILE  with --frames: write what the window shows at the end as PNG\n"
         "  --size WxH         window size (default 720x1280)\n"
         "  --replay FILE      scripted swaps: lines \"<frame> swap c r c r\" or \"<frame> auto\"\n"
         "                     (the hint's move) or \"<frame> spread\" (the most jelly spread)\n"
         "                     (a replay steps the fixed 1/60 s frame, so it ends as it was made)\n"
         "  --input FILE       scripted pointer: lines \"<frame> down|move|up|right x y\",\n"
         "                     x y in window pixels from the upper-left, as on a screenshot\n"
         "  --seed N           seed the game's random generator, so a run repeats\n"
         "  --report FILE      also write the end-of-run report line as JSON to FILE\n"
         "  --memory-every N   with --frames: print the resident memory every N frames\n"
         "keys: the game's debug hot keys; Escape is the back button\n"
         "without a display: SDL_VIDEODRIVER=offscreen gumdrop --frames 120 --screenshot out.png\n";
}

Result<AppOptions> AppOptions::Parse(const std::vector<std::string>& args) {
  using R = Result<AppOptions>;
  AppOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool inlineValue = false;
    // Only words starting with "--" are split, and at the first '=', so "--report=a=b" gives the
    // value "a=b".
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    // Finds the value after '=' or else in the next argument, whatever that looks like. Moving `i`
    // on keeps the loop from reading the value as an option.
    auto needValue = [&]() -> bool {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    if (name == "--help" || name == "-h") {
      // Only noted here: the remaining arguments are still checked, and an error among them wins
      // over the help.
      o.help = true;
    } else if (name == "--demo") {
      o.demo = true;
    } else if (name == "--frames") {
      if (!needValue()) return R::Fail("--frames needs a number of frames");
      if (!ParseInt(value, 1, 100000000, o.frames))
        return R::Fail("--frames: \"" + value + "\" is not a number of frames (1 or more)");
    } else if (name == "--screenshot") {
      // The empty test catches "--screenshot=", where a value was given but has no characters.
      if (!needValue() || value.empty()) return R::Fail("--screenshot needs a file name");
      o.screenshot = value;
    } else if (name == "--level") {
      if (!needValue()) return R::Fail("--level needs a level number");
      if (!ParseInt(value, 1, 100000, o.level))
        return R::Fail("--level: \"" + value + "\" is not a level number (1 or more)");
    } else if (name == "--size") {
      if (!needValue()) return R::Fail("--size needs WIDTHxHEIGHT");
      size_t x = value.find('x');
      // "800x600" splits at index 3 into "800" and "600". A second 'x' stays in the height text,
      // where ParseInt refuses it.
      if (x == std::string::npos || !ParseInt(value.substr(0, x), 64, 8192, o.width) ||
          !ParseInt(value.substr(x + 1), 64, 8192, o.height))
        return R::Fail("--size: \"" + value + "\" is not WIDTHxHEIGHT (64 to 8192 each)");
    } else if (name == "--replay") {
      if (!needValue() || value.empty()) return R::Fail("--replay needs a script file");
      o.replay = value;
    } else if (name == "--input") {
      if (!needValue() || value.empty()) return R::Fail("--input needs a script file");
      o.input = value;
    } else if (name == "--report") {
      if (!needValue() || value.empty()) return R::Fail("--report needs a file name");
      o.report = value;
    } else if (name == "--seed") {
      if (!needValue()) return R::Fail("--seed needs a number");
      // The minimum of 0 keeps -1 free to mean "not seeded".
      if (!ParseInt(value, 0, 2147483647, o.seed))
        return R::Fail("--seed: \"" + value + "\" is not a seed (0 or more)");
    } else if (name == "--memory-every") {
      if (!needValue()) return R::Fail("--memory-every needs a number of frames");
      if (!ParseInt(value, 1, 100000000, o.memoryEvery))
        return R::Fail("--memory-every: \"" + value + "\" is not a number of frames (1 or more)");
    } else {
      // needValue hasn't run on this path, so args[i] is still the whole word as typed, with any
      // "=value" part.
      return R::Fail("unknown option \"" + args[i] + "\"");
    }
  }
  // Frames can be 0 here only when --frames was not given, since its smallest accepted value is 1.
  if (!o.screenshot.empty() && o.frames == 0)
    return R::Fail("--screenshot needs --frames N (the screenshot is taken after frame N)");
  if (o.memoryEvery > 0 && o.frames == 0)
    return R::Fail("--memory-every needs --frames N (memory is printed during a counted run)");
  if (o.demo && !o.replay.empty())
    return R::Fail("--replay plays the game; it can't go with --demo");
  if (o.demo && !o.input.empty()) return R::Fail("--input plays the game; it can't go with --demo");
  if (o.demo && !o.report.empty())
    return R::Fail("--report tells how a game ended; it can't go with --demo");
  if (o.demo && o.level > 0)
    return R::Fail("--level opens a level of the game; it can't go with --demo");
  return o;
}

}  // namespace gumdrop::desktop
