// How a run of the game ended, printed when it ends and, with --report FILE, written as JSON:
//
//   report: level 1 state Playing moves 3 limit 17 score 540
//   {"level":1,"state":"Playing","moves":3,"limit":17,"score":540}
//
// `moves` are the moves spent on the level, `limit` what is left of its move or time limit,
// `score` the level's score. What the game has not got (no level controller: the run ended on
// the map or the start screen; no level loaded) reads "-" on the line and null in the JSON.
#pragma once

#include <optional>
#include <string>

#include "gumdrop/engine/Result.h"

namespace gumdrop::desktop {

struct ExitReport {
  std::optional<int> level;
  std::string state;
  std::optional<int> moves;
  std::optional<int> limit;
  int score = 0;

  /// Reads the game's level controller (LevelManager::THIS) as it is now.
  static ExitReport FromGame();

  /// The one-line form, "report: level 1 state Playing ..." (no newline).
  std::string Line() const;
  /// The JSON form, keys in the line's order.
  std::string Json() const;
  /// Writes Json() to `path`; an error names the file.
  engine::Status WriteJson(const std::string& path) const;
};

}  // namespace gumdrop::desktop
