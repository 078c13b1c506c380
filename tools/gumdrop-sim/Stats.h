// What the runs add up to: a run's line in runs.jsonl (and back), the pass rate with its 95 %
// Wilson interval, the summary of every level and agent, where the agents disagree on the
// levels' order, and the terminal table.
//
// The summary is a function of the runs alone, so the runs of several shards, merged, give the
// same summary as one run over all their seeds.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Runner.h"
#include "gumdrop/engine/Result.h"

namespace gumdrop::sim {

struct Interval {
  double low = 0, high = 1;
};

/// The Wilson score interval of `wins` in `runs` at z (1.959964 for 95 %); [0, 1] for no runs.
Interval Wilson(int wins, int runs, double z = 1.959963984540054);

/// One line of runs.jsonl (no newline).
std::string RunLine(const RunRecord& r);
/// Reads a line of runs.jsonl back; the error names what is wrong with it.
engine::Result<RunRecord> ParseRunLine(const std::string& line);

/// Sorts runs as runs.jsonl lists them: by level, the agent's place on the ladder, run number.
void SortRuns(std::vector<RunRecord>& runs);

/// The summary of a set of runs (summary.json).
nlohmann::ordered_json Summarize(const std::vector<RunRecord>& runs);

/// The table printed on the terminal from a summary.
std::string Table(const nlohmann::ordered_json& summary);

}  // namespace gumdrop::sim
