/*
 * Makes swaps on a running level at set frames, as listed in a text script. Parse and Load build
 * the list of steps, sorted by frame, and Apply carries out the ones that are due on the current
 * LevelManager. A step either names its two cells or has them searched for on the field as it
 * stands at that moment. A step is used up whether or not its swap is taken, and taken_ adds up
 * the successes over all calls.
 */
#include "gumdrop/desktop/Replay.h"

#include <algorithm>
#include <sstream>

#include "core/LevelManager.h"
#include "core/ScriptedSwap.h"
#include "gumdrop/desktop/ScriptFile.h"
#include "gumdrop/engine/Log.h"

namespace gumdrop::desktop {

engine::Result<Replay> Replay::Parse(const std::string& text) {
  using R = engine::Result<Replay>;
  Replay r;
  std::istringstream in(text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string frameText, verb;
    if (!(words >> frameText)) continue;  // blank
    Step s;
    size_t used = 0;
    // stoi throws for text with no number and for overflow; both leave used at 0, which fails the
    // length check below. "12a" fails there too, with 2 of 3 characters used.
    try {
      s.frame = std::stoi(frameText, &used);
    } catch (...) {
      used = 0;
    }
    if (used != frameText.size() || s.frame < 0)
      return R::Fail("line " + std::to_string(n) + ": \"" + frameText + "\" is not a frame number");
    if (!(words >> verb))
      return R::Fail("line " + std::to_string(n) +
                     ": a frame needs \"swap\" or \"auto\" (or \"spread\") after it");
    if (verb == "auto") {
      s.automatic = true;
    } else if (verb == "spread") {
      s.spread = true;
    } else if (verb == "swap") {
      // Only checks that four ints are present; the board's size isn't known here.
      if (!(words >> s.col1 >> s.row1 >> s.col2 >> s.row2))
        return R::Fail("line " + std::to_string(n) +
                       ": \"swap\" needs four whole numbers: col row col row");
    } else {
      return R::Fail("line " + std::to_string(n) + ": \"" + verb +
                     "\" is neither \"swap\" nor \"auto\" (nor \"spread\")");
    }
    std::string extra;
    // Applies to all three verbs, so "5 auto 1" is refused as well.
    if (words >> extra)
      return R::Fail("line " + std::to_string(n) + ": unexpected \"" + extra + "\"");
    r.steps_.push_back(s);
  }
  std::stable_sort(r.steps_.begin(), r.steps_.end(),
                   [](const Step& a, const Step& b) { return a.frame < b.frame; });
  return r;
}

engine::Result<Replay> Replay::Load(const std::string& path) {
  using R = engine::Result<Replay>;
  auto text = ReadScriptFile(path);
  if (!text) return R::Fail(text.error());
  auto r = Parse(*text);
  if (!r) return R::Fail(path + ": " + r.error());
  if (r->steps().empty())
    return R::Fail(path + ": holds no swaps (lines \"<frame> swap c r c r\" or \"<frame> auto\")");
  return r;
}

int Replay::Apply(int frame) {
  int made = 0;
  while (next_ < steps_.size() && steps_[next_].frame <= frame) {
    const Step& s = steps_[next_++];
    core::LevelManager* lm = core::LevelManager::THIS;
    core::CellSwap swap{s.col1, s.row1, s.col2, s.row2};
    // Goes first in the chain of checks: each later step runs only while ok holds, so the null
    // pointers are never dereferenced.
    bool ok = lm && lm->field();
    if (ok && s.automatic) ok = core::FindHintSwap(*lm->field(), swap);
    // The spread search goes first; the hint search runs only if it finds nothing.
    if (ok && s.spread)
      ok = core::FindSpreadSwap(*lm->field(), swap) || core::FindHintSwap(*lm->field(), swap);
    ok = ok && core::ScriptedSwap(*lm, swap);
    std::string what = std::to_string(swap.col1) + "," + std::to_string(swap.row1) + " with " +
                       std::to_string(swap.col2) + "," + std::to_string(swap.row2);
    if (ok) {
      ++made;
      ++taken_;
      engine::Log::Info("Replay", "frame " + std::to_string(frame) + ": swap " + what);
    } else {
      // A refused step isn't tried again, as next_ has already moved past it.
      engine::Log::Warning("Replay",
                           "frame " + std::to_string(frame) + ": swap " + what +
                               " not taken (no level in play, a turn resolving, or no move)");
    }
  }
  return made;
}

}  // namespace gumdrop::desktop
