// gumdrop-sim: plays levels headless with the agent ladder and reports how hard each level is.
// See docs/balancing.md.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Batch.h"
#include "Stats.h"
#include "gumdrop/engine/Resources.h"

namespace fs = std::filesystem;
using namespace gumdrop;
using namespace gumdrop::sim;

namespace {

// Printed to stdout by --help, with exit code 0, and to stderr by Usage after a bad command line.
// The defaults and option names quoted here are plain text, so a change to the parsing in main or
// to a default in Cli has to be repeated by hand.
const char* kUsage =
    "usage: gumdrop-sim [--levels 1-5|all] [--runs N] [--seed S] [--agent NAME|all] [--jobs J]\n"
    "                   [--shard K/N] [--out DIR] [--max-frames N] [--keep WHAT] [--data DIR]\n"
    "                   [--lookahead-width N] [--no-plot] [--quiet]\n"
    "       gumdrop-sim merge --out DIR [--no-plot] [--quiet] DIR...\n"
    "       gumdrop-sim --soak N [--levels ...] [--agent ...] [--seed S] [--jobs J] [--out DIR]\n"
    "  --levels     levels to play: all (every shipped level), N, N-M, or a comma list\n"
    "  --runs       runs per level and agent (default 100); run i plays seed S + i\n"
    "  --seed       the first run's seed (default 1)\n"
    "  --agent      random, finder, greedy, lookahead, a comma list, or all (default finder)\n"
    "  --jobs       worker processes at a time (default 1)\n"
    "  --shard K/N  play only the K-th of N slices of the seeds (runs i with i mod N = K-1)\n"
    "  --out        output folder: runs.jsonl, summary.json, pass-rate.png (default sim-out)\n"
    "  --max-frames a run not ended after this many frames of 1/60 s is a hang (default 36000)\n"
    "  --keep       replay files to keep: none, hangs, losses, wins, all, LEVEL:SEED, joined by\n"
    "               commas (default hangs); they replay with gumdrop --level N --seed S --replay "
    "F\n"
    "  --soak N     plays N levels with every agent and reports crashes, hangs and leaks\n"
    "  merge        joins shard folders into one runs.jsonl and summary.json\n";

// Hands back 2 so that main can end with "return Usage(...)"; scripts can then tell a bad command
// line from a failed run, which exits with 1.
int Usage(const std::string& why) {
  std::fprintf(stderr, "gumdrop-sim: %s\n%s", why.c_str(), kUsage);
  return 2;
}

// Accepts s only if the whole of it is a decimal number within min and max, both inclusive; out is
// left untouched on failure.
bool ParseInt(const std::string& s, long min, long max, long& out) {
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old error would otherwise reject a
  // good number.
  errno = 0;
  const long v = std::strtol(s.c_str(), &end, 10);
  // The empty check matters where min is 0, as for --seed: strtol turns "" into 0 with *end at the
  // terminator, which would pass the other tests. *end catches trailing text, so "12x" fails.
  if (s.empty() || errno || *end || v < min || v > max) return false;
  out = v;
  return true;
}

// Prefers a copy of the script beside the running binary, found through Linux's /proc/self/exe,
// and otherwise falls back to the source folder fixed at compile time. The fallback is returned
// without checking that it exists.
fs::path PlotScript() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && fs::exists(exe.parent_path() / "plot_pass_rate.py"))
    return exe.parent_path() / "plot_pass_rate.py";
  return fs::path(GUMDROP_SIM_SOURCE_DIR) / "plot_pass_rate.py";
}

// The command line as read. Levels, agents and keep stay as text until every argument has been
// seen, because checking the levels needs the data folder and --data may come after --levels. The
// two Given flags separate a default from a choice: merge insists on an explicit --out, and a soak
// widens the agents to all unless --agent was used.
struct Cli {
  BatchOptions batch;
  std::string levels = "all", agents = "finder", keep = "hangs";
  fs::path out = "sim-out";
  bool agentsGiven = false, outGiven = false, plot = true, quiet = false, merge = false;
  long soak = 0;
  std::vector<fs::path> mergeDirs;
};

// "all", "3", "1-5", "1,3,7-9" against the shipped levels.
engine::Result<std::vector<int>> ParseLevels(const std::string& text,
                                             const std::vector<int>& shipped) {
  using R = engine::Result<std::vector<int>>;
  if (text == "all") {
    if (shipped.empty()) return R::Fail("--levels all: the data folder has no Levels/Level_N.json");
    return shipped;
  }
  // A set, so overlapping parts collapse and the result is ascending: "3,1-2,2" gives 1, 2, 3.
  std::set<int> chosen;
  std::stringstream in(text);
  std::string part;
  static const std::regex range(R"((\d+)(?:-(\d+))?)");
  while (std::getline(in, part, ',')) {
    std::smatch m;
    // An empty part between commas fails here too, so "1,,3" is an error. A trailing comma is
    // accepted, since getline yields no part after it.
    if (!std::regex_match(part, m, range))
      return R::Fail("--levels: \"" + part + "\" is not a level number or a range N-M");
    const int a = std::stoi(m[1]), b = m[2].matched ? std::stoi(m[2]) : a;
    if (b < a) return R::Fail("--levels: \"" + part + "\" runs backwards");
    // Each level of a range must be shipped, and the first gap ends the call, so a range far too
    // wide stops early instead of being walked to its end.
    for (int l = a; l <= b; ++l) {
      if (std::find(shipped.begin(), shipped.end(), l) == shipped.end())
        return R::Fail("--levels: level " + std::to_string(l) +
                       " is not in the data folder (no Levels/Level_" + std::to_string(l) +
                       ".json)");
      chosen.insert(l);
    }
  }
  // Reached with nothing chosen when the text is empty, as the loop then never runs.
  if (chosen.empty()) return R::Fail("--levels: no level given");
  return std::vector<int>(chosen.begin(), chosen.end());
}

// Checks each name against AgentLadder and returns the chosen ones without repeats; one unknown
// name fails the whole list.
engine::Result<std::vector<std::string>> ParseAgents(const std::string& text) {
  using R = engine::Result<std::vector<std::string>>;
  if (text == "all") return AgentLadder();
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    const auto& l = AgentLadder();
    if (std::find(l.begin(), l.end(), part) == l.end())
      return R::Fail("--agent: no agent \"" + part + "\" (random, finder, greedy, lookahead, all)");
    if (std::find(out.begin(), out.end(), part) == out.end()) out.push_back(part);
  }
  if (out.empty()) return R::Fail("--agent: no agent given");
  // The ladder's order, whatever order they were named in.
  std::vector<std::string> ordered;
  for (const std::string& a : AgentLadder())
    if (std::find(out.begin(), out.end(), a) != out.end()) ordered.push_back(a);
  return ordered;
}

// Shared ending of a normal run and of a merge: writes the files, prints the table, then draws the
// plot. The exit code is 1 if the outputs can't be written or any run crashed or could not be
// played. A failed plot is only reported, and hangs do not change the code here, unlike in a soak.
int Report(const Cli& cli, const std::vector<RunRecord>& runs) {
  if (engine::Status st = WriteOutputs(cli.out, runs); !st) {
    std::fprintf(stderr, "gumdrop-sim: %s\n", st.error().c_str());
    return 1;
  }
  // SortRuns works in place and the caller's runs are const, hence the copy.
  std::vector<RunRecord> sorted = runs;
  SortRuns(sorted);
  const auto summary = Summarize(sorted);
  std::printf("%s", Table(summary).c_str());
  std::printf("runs: %s, summary: %s\n", (cli.out / "runs.jsonl").c_str(),
              (cli.out / "summary.json").c_str());
  if (cli.plot) {
    if (engine::Status st = DrawPlot(PlotScript(), cli.out); st)
      std::printf("plot: %s\n", (cli.out / "pass-rate.png").c_str());
    else
      std::fprintf(stderr, "gumdrop-sim: %s\n", st.error().c_str());
  }
  int kept = 0;
  for (const RunRecord& r : sorted) kept += !r.replay.empty();
  if (kept) std::printf("replays kept: %d, in %s\n", kept, (cli.out / "replays").c_str());
  // The summary is const, and operator[] on a const json object requires the key to exist, so
  // Summarize must write both counts even when they are zero.
  const int crashes = summary["crashes"].get<int>(), errors = summary["errors"].get<int>();
  if (crashes || errors) {
    std::fprintf(stderr, "gumdrop-sim: %d runs crashed and %d could not be played\n", crashes,
                 errors);
    return 1;
  }
  return 0;
}

}  // namespace

// Reads all arguments first, then either merges folders or resolves levels, agents and the keep
// rule, plans the runs and plays them. Everything is validated before the first run starts, so a
// mistyped option costs no playing time.
int main(int argc, char** argv) {
  Cli cli;
  std::vector<std::string> args(argv + 1, argv + argc);
  fs::path data;
  size_t i = 0;
  // The word merge counts only as the first argument; anywhere else it is an unknown option.
  if (!args.empty() && args[0] == "merge") {
    cli.merge = true;
    i = 1;
  }
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the current option and moves i past it, so the loop doesn't read it
    // as an option. With nothing left it returns false and leaves v as it was.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    std::string v;
    long n = 0;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--no-plot") {
      cli.plot = false;
    } else if (a == "--quiet") {
      cli.quiet = true;
    } else if (a == "--out") {
      if (!value(v) || v.empty()) return Usage("--out needs a folder");
      cli.out = v;
      cli.outGiven = true;
    } else if (cli.merge) {
      // Only the options tested above this branch work with merge. Anything else starting with
      // "--" is refused, and the rest are taken as shard folders.
      if (a.rfind("--", 0) == 0) return Usage("merge: unknown option \"" + a + "\"");
      cli.mergeDirs.push_back(a);
    } else if (a == "--levels") {
      if (!value(cli.levels)) return Usage("--levels needs levels (all, N, N-M)");
    } else if (a == "--agent") {
      if (!value(cli.agents)) return Usage("--agent needs an agent's name");
      cli.agentsGiven = true;
    } else if (a == "--keep") {
      if (!value(cli.keep)) return Usage("--keep needs what to keep");
    } else if (a == "--data") {
      if (!value(v) || v.empty()) return Usage("--data needs a folder");
      data = v;
    } else if (a == "--runs" || a == "--jobs" || a == "--max-frames" || a == "--soak" ||
               a == "--lookahead-width") {
      // Both limits fit an int, which makes the casts below lossless. The minimum of 1 lets a soak
      // of 0 mean that --soak was not given.
      const long max = a == "--jobs" ? 256 : 100000000;
      if (!value(v) || !ParseInt(v, 1, max, n))
        return Usage(a + " needs a whole number from 1 to " + std::to_string(max));
      if (a == "--runs") cli.batch.runs = static_cast<int>(n);
      if (a == "--jobs") cli.batch.jobs = static_cast<int>(n);
      if (a == "--max-frames") cli.batch.maxFrames = static_cast<int>(n);
      if (a == "--soak") cli.soak = n;
      if (a == "--lookahead-width") cli.batch.agentOptions.lookaheadWidth = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!value(v) || !ParseInt(v, 0, 4294967295L, n))
        return Usage("--seed needs a number from 0 to 4294967295");
      cli.batch.seed = static_cast<uint32_t>(n);
    } else if (a == "--shard") {
      static const std::regex shard(R"((\d+)/(\d+))");
      std::smatch m;
      if (!value(v) || !std::regex_match(v, m, shard)) return Usage("--shard needs K/N, as 3/8");
      const int k = std::stoi(m[1]), total = std::stoi(m[2]);
      // K counts from 1: by the rule in the usage text, 3/8 plays the runs i with i mod 8 = 2.
      if (total < 1 || k < 1 || k > total)
        return Usage("--shard " + v + ": K must be 1 to N (N at least 1)");
      cli.batch.shard = k;
      cli.batch.shards = total;
    } else {
      return Usage("unknown option \"" + a + "\"");
    }
  }

  // Handled before the data folder is looked up, so joining shards needs no level files.
  if (cli.merge) {
    if (!cli.outGiven) return Usage("merge needs --out DIR for the joined output");
    if (cli.mergeDirs.empty()) return Usage("merge needs the shard folders to join");
    auto runs = MergeRuns(cli.mergeDirs);
    if (!runs) {
      std::fprintf(stderr, "gumdrop-sim: merge: %s\n", runs.error().c_str());
      return 1;
    }
    return Report(cli, *runs);
  }

  const fs::path root = data.empty() ? fs::path(engine::Resources::DataRoot()) : data;
  // Stays empty without --data; root, with the default filled in, serves only to list the shipped
  // levels.
  cli.batch.dataRoot = data;
  auto levels = ParseLevels(cli.levels, ShippedLevels(root));
  if (!levels) return Usage(levels.error());
  cli.batch.levels = *levels;
  auto agents = ParseAgents(cli.soak && !cli.agentsGiven ? "all" : cli.agents);
  if (!agents) return Usage(agents.error());
  cli.batch.agents = *agents;
  auto keep = KeepRule::Parse(cli.keep);
  if (!keep) return Usage(keep.error());

  const std::vector<RunSpec> specs =
      cli.soak ? PlanSoak(cli.batch, static_cast<int>(cli.soak)) : PlanRuns(cli.batch);
  // The bar redraws its line with a carriage return, which would clutter a log, so it appears only
  // when stderr is a terminal.
  const bool bar = !cli.quiet && isatty(fileno(stderr));
  auto onProgress = [&](const Progress& p) {
    if (bar) std::fprintf(stderr, "\r%s", ProgressLine(p).c_str());
    // Ends the redrawn line, so that later output starts on a fresh one.
    if (bar && p.done == p.total) std::fprintf(stderr, "\n");
  };
  std::vector<RunRecord> runs = PlayRuns(specs, cli.batch.jobs, *keep, cli.out, onProgress);

  if (!cli.soak) return Report(cli, runs);

  // The soak's report.
  int crashes = 0, hangs = 0, leaks = 0, errors = 0;
  for (const RunRecord& r : runs) {
    // At most one of these three holds for a run, but a leak is counted separately: a hang that
    // also leaked adds to both totals and is printed once, as a hang.
    const bool crash = r.result == "crash", hang = r.result == "hang", error = r.result == "error";
    crashes += crash;
    hangs += hang;
    leaks += r.leaked;
    errors += error;
    if (crash || hang || error || r.leaked)
      std::printf("%s: level %d agent %s seed %u%s%s\n",
                  crash   ? "crash"
                  : hang  ? "hang"
                  : error ? "error"
                          : "leak",
                  r.level, r.agent.c_str(), r.seed, r.error.empty() ? "" : ": ", r.error.c_str());
  }
  // Without this note, "0 leaks" from a build that can't detect them would read as a pass.
  const char* leakCheck = LeaksChecked() ? "" : " (not checked: this is not a sanitizer build)";
  std::printf(
      "soak: %ld levels x %zu agents = %zu runs: %d crashes, %d hangs, %d leaks%s, %d "
      "errors\n",
      cli.soak, cli.batch.agents.size(), runs.size(), crashes, hangs, leaks, leakCheck, errors);
  // A soak writes its records only when --out was named, so it doesn't replace the results of an
  // earlier normal run in the default folder.
  if (cli.outGiven)
    if (engine::Status st = WriteOutputs(cli.out, runs); !st)
      std::fprintf(stderr, "gumdrop-sim: %s\n", st.error().c_str());
  // Stricter than Report: a single hang or leak is enough to fail a soak.
  return crashes || hangs || leaks || errors ? 1 : 0;
}
