// Many runs: the plan (levels × agents × seeds, or one slice of the seeds for a shard), playing
// them in worker processes, the output folder (runs.jsonl, summary.json, kept replays, the plot)
// and joining the outputs of several shards.
//
// Every run is played in a process of its own, forked from the simulator, at most `jobs` at a
// time. A run therefore starts from the same state whatever ran before it or beside it (the same
// run gives the same line with one job or eight), and a run that crashes takes only itself
// down: it is reported as a crash with its seed.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Runner.h"
#include "gumdrop/engine/Result.h"

namespace gumdrop::sim {

/// Which runs keep a replay file: "none", "hangs", "losses", "wins", "all", or "L:S" (every run
/// of level L with seed S), several joined by commas.
class KeepRule {
 public:
  static engine::Result<KeepRule> Parse(const std::string& text);
  bool Keeps(const RunRecord& r) const;

 private:
  bool hangs_ = false, losses_ = false, wins_ = false;
  std::vector<std::pair<int, uint32_t>> runs_;
};

struct BatchOptions {
  std::filesystem::path dataRoot;
  std::vector<int> levels;
  std::vector<std::string> agents;
  int runs = 100;     // per level and agent
  uint32_t seed = 1;  // run i plays seed + i
  int jobs = 1;
  int shard = 1, shards = 1;  // this is slice `shard` of `shards` (1-based)
  int maxFrames = 36000;
  AgentOptions agentOptions;
};

/// The runs of a batch in runs.jsonl order; a shard K/N keeps the runs whose number i has
/// i mod N = K − 1.
std::vector<RunSpec> PlanRuns(const BatchOptions& options);
/// The soak's runs: `levels` plays in turn over the given levels, each with every agent.
std::vector<RunSpec> PlanSoak(const BatchOptions& options, int levels);

struct Progress {
  int done = 0, total = 0, wins = 0, hangs = 0, crashes = 0;
};

/// Plays the runs, `jobs` worker processes at a time, and gives their records in the order of
/// `specs`. Replays of the runs `keep` names go to `outDir`/replays. `onProgress` is called
/// after each run.
std::vector<RunRecord> PlayRuns(const std::vector<RunSpec>& specs, int jobs, const KeepRule& keep,
                                const std::filesystem::path& outDir,
                                const std::function<void(const Progress&)>& onProgress = {});

/// Writes runs.jsonl and summary.json into `outDir` (made if needed).
engine::Status WriteOutputs(const std::filesystem::path& outDir, std::vector<RunRecord> runs);
/// Reads `dir`/runs.jsonl; an error names the file, the line and what is wrong.
engine::Result<std::vector<RunRecord>> ReadRuns(const std::filesystem::path& dir);
/// Joins the runs of shard folders (a run found twice is an error naming both folders).
engine::Result<std::vector<RunRecord>> MergeRuns(const std::vector<std::filesystem::path>& dirs);

/// The shipped levels of a data folder: every Levels/Level_N.json, by number.
std::vector<int> ShippedLevels(const std::filesystem::path& dataRoot);

/// Draws `outDir`/pass-rate.png from summary.json with the plot script (python3 and
/// matplotlib); the error says what is missing.
engine::Status DrawPlot(const std::filesystem::path& script, const std::filesystem::path& outDir);

/// True in a sanitizer build, where every run's process checks for leaks once its game is gone.
bool LeaksChecked();

/// A progress bar line for the terminal.
std::string ProgressLine(const Progress& p, int width = 30);

}  // namespace gumdrop::sim
