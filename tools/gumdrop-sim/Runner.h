// One run: a level played from its start to its end by one agent with one seed, frame by frame
// at 1/60 s, and what came of it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Agent.h"
#include "core/ScriptedSwap.h"

namespace gumdrop::sim {

struct RunSpec {
  std::filesystem::path dataRoot;  // empty: the engine's default data folder
  int level = 1;
  int run = 0;  // the run's number among the level's runs
  uint32_t seed = 1;
  std::string agent = "finder";
  AgentOptions agentOptions;
  /// A run that has not ended after this many frames is a hang.
  int maxFrames = 36000;
};

struct GoalResult {
  std::string name;
  int of = 0;    // what it asked for when play began
  int left = 0;  // what it still asked for at the end
};

struct SwapAt {
  int frame = 0;
  core::CellSwap swap;
};

struct RunRecord {
  int level = 0;
  int run = 0;
  uint32_t seed = 0;
  std::string agent;
  /// "win", "lose" or "hang" (the frame limit passed first); "error" when the level never
  /// came into play.
  std::string result;
  std::string state;      // the game state the run ended in
  std::string limitType;  // "moves" or "time"
  int limitLeft = 0;      // moves (or seconds) left when the goals were met; 0 on a loss
  int score = 0;
  int stars = 0;
  int turns = 0;    // accepted moves
  int refused = 0;  // swaps the game slid back
  int frames = 0;
  std::vector<GoalResult> goals;
  std::string error;    // why a run is an "error" or a "crash"
  bool leaked = false;  // the run's process ended with a leak report (sanitizer builds)
  std::string replay;   // the kept replay file, relative to the output folder
  /// The accepted swaps with their frames (for the replay file; not in runs.jsonl).
  std::vector<SwapAt> swaps;

  bool won() const { return result == "win"; }
};

/// Plays one run. Never throws for a game that misbehaves: a run that does not end is a hang.
RunRecord PlayRun(const RunSpec& spec);

/// The replay file of a run for the window: `gumdrop --level N --seed S --replay FILE`.
std::string ReplayText(const RunRecord& r);

}  // namespace gumdrop::sim
