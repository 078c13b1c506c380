/*
 * Plays batches of runs, each in a forked process of its own, so that a crash costs one run and
 * not the batch. Options are first expanded into a list of run specs; one poll loop then forks
 * workers up to the job limit, and a worker sends its result back through a pipe as a line of
 * text. The parent turns that line, or the lack of a good one, into a record at the spec's own
 * index. The stored results use the same line format, so shards played separately can be read back
 * and merged.
 */
#include "Batch.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "Stats.h"
#include "gumdrop/engine/Log.h"

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
#define GUMDROP_SIM_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature where GCC defines a macro. The test is nested because a
// compiler without __has_feature could not parse the call, even behind a defined() in the same
// condition.
#define GUMDROP_SIM_LEAK_CHECK 1
#endif
#endif
#ifdef GUMDROP_SIM_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace gumdrop::sim {

bool LeaksChecked() {
#ifdef GUMDROP_SIM_LEAK_CHECK
  return true;
#else
  return false;
#endif
}

namespace {

// The path is relative to the output folder. Level, agent and seed together keep workers that run
// at the same time from writing to one file.
std::string ReplayName(const RunRecord& r) {
  return "replays/level-" + std::to_string(r.level) + "-" + r.agent + "-seed-" +
         std::to_string(r.seed) + ".replay";
}

// A pipe may take only part of the text in one write, so the rest is sent from where the last
// write stopped. An interrupted write is tried again; any other failure gives false.
bool WriteAll(int fd, const std::string& text) {
  size_t n = 0;
  while (n < text.size()) {
    const ssize_t w = write(fd, text.data() + n, text.size() - n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    n += static_cast<size_t>(w);
  }
  return true;
}

// One run in its own process: its line goes to `fd`.
[[noreturn]] void Worker(int fd, const RunSpec& spec, const KeepRule& keep, const fs::path& out) {
  // The game's own lines stay quiet in a worker but for errors.
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  RunRecord r = PlayRun(spec);  // its game is gone when it returns
#ifdef GUMDROP_SIM_LEAK_CHECK
  // Whatever the run left allocated and unreachable, now that its World has been torn down (the
  // sanitizer prints what and where).
  r.leaked = __lsan_do_recoverable_leak_check() != 0;
#endif
  if (keep.Keeps(r)) {
    r.replay = ReplayName(r);
    std::ofstream f(out / r.replay, std::ios::binary | std::ios::trunc);
    f << ReplayText(r);
    if (!f) {
      r.replay.clear();
      std::fprintf(stderr, "gumdrop-sim: can't write %s\n", (out / ReplayName(r)).c_str());
    }
  }
  // The newline ends the record for the parent, which parses only up to the first one. Exit code 3
  // tells it that the line did not get through whole.
  const int code = WriteAll(fd, RunLine(r) + "\n") ? 0 : 3;
  close(fd);
  // _exit does not flush stdio, so text still buffered here would be lost without this.
  std::fflush(nullptr);
  // No exit handlers: the leak check has been made, and the parent's state copied into this
  // process is not this run's to tear down.
  _exit(code);
}

// Stands in for the record a worker failed to deliver. The identity comes from the spec, so the
// run can still be found and repeated by level, agent and seed.
RunRecord Crashed(const RunSpec& s, const std::string& why) {
  RunRecord r;
  r.level = s.level;
  r.run = s.run;
  r.seed = s.seed;
  r.agent = s.agent;
  r.result = "crash";
  r.state = "-";
  r.error = why;
  return r;
}

}  // namespace

// Parts add up and none takes another back: "losses,12:7" keeps every lost run plus level 12 with
// seed 7, and "none,wins" still keeps wins. An empty text keeps nothing, while an empty part
// between two commas is an error.
engine::Result<KeepRule> KeepRule::Parse(const std::string& text) {
  using R = engine::Result<KeepRule>;
  KeepRule k;
  std::stringstream in(text);
  std::string part;
  static const std::regex levelSeed(R"((\d+):(\d+))");
  while (std::getline(in, part, ',')) {
    std::smatch m;
    if (part == "none") {
    } else if (part == "hangs") {
      k.hangs_ = true;
    } else if (part == "losses") {
      k.losses_ = true;
    } else if (part == "wins") {
      k.wins_ = true;
    } else if (part == "all") {
      k.hangs_ = k.losses_ = k.wins_ = true;
    } else if (std::regex_match(part, m, levelSeed)) {
      k.runs_.emplace_back(std::stoi(m[1]), static_cast<uint32_t>(std::stoul(m[2])));
    } else {
      return R::Fail("--keep: \"" + part +
                     "\" is none of none, hangs, losses, wins, all or LEVEL:SEED");
    }
  }
  return k;
}

bool KeepRule::Keeps(const RunRecord& r) const {
  if (r.result == "hang" && hangs_) return true;
  if (r.result == "lose" && losses_) return true;
  if (r.result == "win" && wins_) return true;
  // A LEVEL:SEED pair keeps the run whatever its result and whichever agent played it.
  for (const auto& [level, seed] : runs_)
    if (r.level == level && r.seed == seed) return true;
  return false;
}

namespace {

// Run i of a batch plays seed S + i.
RunSpec Spec(const BatchOptions& o, int level, int run, const std::string& agent) {
  RunSpec s;
  s.dataRoot = o.dataRoot;
  s.level = level;
  s.run = run;
  // The seed depends on the run index alone, so all agents meet the same seeds on a level, and a
  // shard gives a run the seed it would have in an undivided batch.
  s.seed = o.seed + static_cast<uint32_t>(run);
  s.agent = agent;
  s.agentOptions = o.agentOptions;
  s.maxFrames = o.maxFrames;
  return s;
}

}  // namespace

std::vector<RunSpec> PlanRuns(const BatchOptions& o) {
  std::vector<RunSpec> specs;
  for (int level : o.levels)
    for (const std::string& agent : o.agents)
      for (int i = 0; i < o.runs; ++i) {
        // Shards are counted from 1 and take runs in turn: with 3 shards, shard 2 plays runs 1, 4,
        // 7 and so on. Together the shards cover each run exactly once.
        if (i % o.shards != o.shard - 1) continue;
        specs.push_back(Spec(o, level, i, agent));
      }
  return specs;
}

// Goes round the level list until the wanted number of levels is played: with levels 3 and 5 and a
// count of 5, the order is 3, 5, 3, 5, 3. The run index keeps rising, so a repeated level gets a
// new seed. An empty list returns early, as the modulo below would divide by zero.
std::vector<RunSpec> PlanSoak(const BatchOptions& o, int levels) {
  std::vector<RunSpec> specs;
  if (o.levels.empty()) return specs;
  for (int i = 0; i < levels; ++i)
    for (const std::string& agent : o.agents) {
      specs.push_back(Spec(o, o.levels[static_cast<size_t>(i) % o.levels.size()], i, agent));
    }
  return specs;
}

std::vector<RunRecord> PlayRuns(const std::vector<RunSpec>& specs, int jobs, const KeepRule& keep,
                                const fs::path& outDir,
                                const std::function<void(const Progress&)>& onProgress) {
  // Sized up front so that a result can be stored at its spec's index; the records keep the order
  // of the specs though workers finish in any order.
  std::vector<RunRecord> records(specs.size());
  std::error_code ec;
  fs::create_directories(outDir / "replays", ec);
  struct Active {
    size_t task;
    pid_t pid;
    int fd;
    std::string text;
  };
  std::vector<Active> active;
  size_t next = 0;
  Progress progress;
  progress.total = static_cast<int>(specs.size());
  // With a limit below 1 no worker would ever be started and the loop below could not end.
  jobs = std::max(1, jobs);
  auto finish = [&](Active& a) {
    int status = 0;
    while (waitpid(a.pid, &status, 0) < 0 && errno == EINTR) {
    }
    const RunSpec& s = specs[a.task];
    RunRecord r;
    const bool exited = WIFEXITED(status);
    const int code = exited ? WEXITSTATUS(status) : -1;
    auto parsed =
        ParseRunLine(a.text.empty() ? std::string() : a.text.substr(0, a.text.find('\n')));
    // A result counts only when the worker exited with 0 and its line parses. A worker that sent a
    // full line and was then killed by a signal is still recorded as a crash.
    if (exited && code == 0 && parsed) {
      r = std::move(parsed).value();
    } else if (WIFSIGNALED(status)) {
      r = Crashed(s, std::string("killed by signal ") + std::to_string(WTERMSIG(status)) + " (" +
                         strsignal(WTERMSIG(status)) + ")");
    } else {
      r = Crashed(s, "the run's process ended with exit code " + std::to_string(code) +
                         (parsed ? "" : " and no result"));
    }
    ++progress.done;
    progress.wins += r.result == "win";
    progress.hangs += r.result == "hang";
    progress.crashes += r.result == "crash";
    records[a.task] = std::move(r);
    if (onProgress) onProgress(progress);
  };
  while (next < specs.size() || !active.empty()) {
    while (next < specs.size() && static_cast<int>(active.size()) < jobs) {
      int fds[2];
      if (pipe(fds) != 0) {
        records[next] = Crashed(specs[next], std::string("no pipe: ") + std::strerror(errno));
        ++next;
        continue;
      }
      // A child inherits unwritten stdio buffers and flushes them before it ends, so anything left
      // here would be printed twice.
      std::fflush(nullptr);
      const pid_t pid = fork();
      if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        records[next] = Crashed(specs[next], std::string("no process: ") + std::strerror(errno));
        ++next;
        continue;
      }
      if (pid == 0) {
        close(fds[0]);
        for (const Active& a : active) close(a.fd);
        // Worker never returns, which keeps the child out of the parent's loop.
        Worker(fds[1], specs[next], keep, outDir);
      }
      // The parent must drop its write end at once: end of file comes only when no process holds
      // one, and workers forked later would inherit it too.
      close(fds[1]);
      active.push_back({next, pid, fds[0], {}});
      ++next;
    }
    std::vector<pollfd> pfds;
    for (const Active& a : active) pfds.push_back({a.fd, POLLIN, 0});
    if (poll(pfds.data(), pfds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Runs backwards because finished workers are erased on the way: erasing entry i moves only
    // later entries, so the indexes still to visit match between pfds and active.
    for (size_t i = pfds.size(); i-- > 0;) {
      if (!(pfds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      const ssize_t n = read(active[i].fd, buf, sizeof buf);
      // A hang-up can be reported while data is still unread, so a worker is finished only when
      // read returns no more, not on the event itself.
      if (n > 0) {
        active[i].text.append(buf, static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      close(active[i].fd);
      finish(active[i]);
      active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  fs::remove(outDir / "replays", ec);  // only when no replay was kept in it
  return records;
}

engine::Status WriteOutputs(const fs::path& outDir, std::vector<RunRecord> runs) {
  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (ec) return engine::Status::Fail(outDir.string() + ": can't be made (" + ec.message() + ")");
  // The runs are taken by value so they can be sorted here; both outputs then follow the same
  // order, whatever order the runs came in.
  SortRuns(runs);
  {
    std::ofstream f(outDir / "runs.jsonl", std::ios::binary | std::ios::trunc);
    for (const RunRecord& r : runs) f << RunLine(r) << '\n';
    if (!f) return engine::Status::Fail((outDir / "runs.jsonl").string() + ": can't be written");
  }
  std::ofstream f(outDir / "summary.json", std::ios::binary | std::ios::trunc);
  f << Summarize(runs).dump(2) << '\n';
  if (!f) return engine::Status::Fail((outDir / "summary.json").string() + ": can't be written");
  return engine::Status::Ok();
}

engine::Result<std::vector<RunRecord>> ReadRuns(const fs::path& dir) {
  using R = engine::Result<std::vector<RunRecord>>;
  const fs::path file = dir / "runs.jsonl";
  std::ifstream in(file, std::ios::binary);
  if (!in) return R::Fail(file.string() + ": can't be read (no such file?)");
  std::vector<RunRecord> runs;
  std::string line;
  // Blank lines are skipped but still counted, so the number in an error matches the file. One bad
  // line fails the whole read.
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty()) continue;
    auto r = ParseRunLine(line);
    if (!r) return R::Fail(file.string() + ": line " + std::to_string(n) + ": " + r.error());
    runs.push_back(std::move(r).value());
  }
  return runs;
}

engine::Result<std::vector<RunRecord>> MergeRuns(const std::vector<fs::path>& dirs) {
  using R = engine::Result<std::vector<RunRecord>>;
  std::vector<RunRecord> all;
  std::map<std::tuple<int, std::string, int>, fs::path> seen;
  for (const fs::path& d : dirs) {
    auto runs = ReadRuns(d);
    if (!runs) return R::Fail(runs.error());
    for (RunRecord& r : runs.value()) {
      // The seed is not part of the key: two records of the same level, agent and run clash even
      // when their seeds differ. The key copies the agent's name before the record is moved away.
      auto key = std::make_tuple(r.level, r.agent, r.run);
      if (auto it = seen.find(key); it != seen.end())
        return R::Fail("level " + std::to_string(r.level) + " agent " + r.agent + " run " +
                       std::to_string(r.run) + " is in both " + it->second.string() + " and " +
                       d.string() + " (the same shard twice?)");
      seen[key] = d;
      all.push_back(std::move(r));
    }
  }
  SortRuns(all);
  return all;
}

std::vector<int> ShippedLevels(const fs::path& dataRoot) {
  std::vector<int> levels;
  std::error_code ec;
  static const std::regex name(R"(Level_(\d+)\.json)");
  // With the error code given, a folder that can't be opened yields an empty range and so an empty
  // list.
  for (const auto& e : fs::directory_iterator(dataRoot / "Levels", ec)) {
    std::smatch m;
    const std::string file = e.path().filename().string();
    if (std::regex_match(file, m, name)) levels.push_back(std::stoi(m[1]));
  }
  // Sorted as numbers, so level 2 comes before level 10, which file names would not give.
  std::sort(levels.begin(), levels.end());
  return levels;
}

engine::Status DrawPlot(const fs::path& script, const fs::path& outDir) {
  if (!fs::exists(script)) return engine::Status::Fail("no plot script at " + script.string());
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return engine::Status::Fail(std::string("no process: ") + std::strerror(errno));
  if (pid == 0) {
    const std::string s = script.string(), in = (outDir / "summary.json").string(),
                      out = (outDir / "pass-rate.png").string();
    // Debian's Python first (where python3-matplotlib installs), else the first on the path.
    execl("/usr/bin/python3", "python3", s.c_str(), in.c_str(), out.c_str(),
          static_cast<char*>(nullptr));
    // Reached only when the first exec failed, since a successful one replaces the process and
    // does not return.
    execlp("python3", "python3", s.c_str(), in.c_str(), out.c_str(), static_cast<char*>(nullptr));
    std::fprintf(stderr, "gumdrop-sim: python3 can't be started: %s\n", std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return engine::Status::Fail(
        "the plot was not drawn (python3 with matplotlib, Debian's python3-matplotlib, is needed)");
  return engine::Status::Ok();
}

// Division rounds down, so the bar fills only when all runs are done: 3 of 8 at width 20 gives 7
// marks and 13 dots. A total of 0 shows a full bar instead of dividing by zero. done must not
// exceed total, or the count of dots would go negative.
std::string ProgressLine(const Progress& p, int width) {
  const int filled = p.total ? p.done * width / p.total : width;
  std::string bar(static_cast<size_t>(filled), '#');
  bar += std::string(static_cast<size_t>(width - filled), '.');
  return "[" + bar + "] " + std::to_string(p.done) + "/" + std::to_string(p.total) + " runs, " +
         std::to_string(p.wins) + " won, " + std::to_string(p.hangs) + " hangs, " +
         std::to_string(p.crashes) + " crashes";
}

}  // namespace gumdrop::sim
