// Turns headless, each a real turn: the swap with its slide, destruction, falls, refills and
// cascades, until the field is still and the next swap can be made (the scripted turns of
// support/ScriptedTurns.h, one frame of 1/60 s at a time).
//
// BM_Turns: 200 turns on level 1. Turns per second (of wall time, and of the thread's processor
// time: the figure to quote on a shared machine), frames per turn, microseconds of game per frame
// (p50, p99, max) and heap allocations per frame.
// BM_CascadeFrames: levels 1, 4 and 5; after 20 turns that warm the pools and buffers up, every
// frame of the next 100 turns is measured: its time and its heap allocations (p50, p99, max,
// the mean, and how many frames allocated at all).
//
// `bench_turns --check-results[=N]` plays N turns (1,000 by default) on levels 1, 4 and 5 and
// compares score, frames and final-field hash with the values pinned below; it prints them and
// exits 1 on any difference. A change that only makes the game faster must pass it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"
#include "support/ScriptedTurns.h"

#include "BenchGame.h"
#include "CountingAllocator.h"

namespace {

using namespace gumdrop;
using Clock = std::chrono::steady_clock;

struct Run {
  harness::TurnRunOutcome outcome;
  double seconds = 0;           // wall time of the whole run of turns
  double cpuSeconds = 0;        // this thread's processor time over the same run
  std::vector<double> frameUs;  // per measured frame
  std::vector<long> frameAllocs;
  long allocs = 0;  // over the measured frames
};

// On a shared machine the wall clock also counts the time other programs had the core; the
// thread's own processor time is what one core spends on the game.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void Setup() {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  if (!std::getenv("GUMDROP_DATA")) engine::Resources::SetDataRoot(GUMDROP_BENCH_DATA_DIR);
}

// `warmup` turns first, then `turns` turns measured frame by frame. The outcome is that of the
// whole game, warm-up included.
bool PlayTurns(bench::Game& g, int level, int warmup, int turns, Run& run, std::string& error) {
  if (!g.PlayLevel(level, error)) return false;
  if (warmup > 0) {
    harness::TurnRunOutcome w = harness::PlayScriptedTurns(warmup, [&] { g.Step(); });
    if (!w.error.empty()) {
      error = "warm-up: " + w.error;
      return false;
    }
  }
  run.frameUs.reserve(static_cast<size_t>(turns) * 120);
  run.frameAllocs.reserve(static_cast<size_t>(turns) * 120);
  const auto start = Clock::now();
  const double cpuStart = ThreadCpuSeconds();
  run.outcome = harness::PlayScriptedTurns(turns, [&] {
    const long a = bench::AllocationCount();
    const auto t = Clock::now();
    g.Step();
    const auto e = Clock::now();
    run.frameAllocs.push_back(bench::AllocationCount() - a);
    run.frameUs.push_back(std::chrono::duration<double, std::micro>(e - t).count());
  });
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.cpuSeconds = ThreadCpuSeconds() - cpuStart;
  // The two lists' own growth is not the game's: count only what the frames allocated.
  for (long a : run.frameAllocs) run.allocs += a;
  if (!run.outcome.error.empty()) {
    error = run.outcome.error;
    return false;
  }
  return true;
}

template <class T>
double Percentile(std::vector<T> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return static_cast<double>(v[i]);
}

void FrameCounters(benchmark::State& state, const Run& run) {
  const double frames = static_cast<double>(run.frameUs.size());
  state.counters["us_frame_p50"] = Percentile(run.frameUs, 0.50);
  state.counters["us_frame_p99"] = Percentile(run.frameUs, 0.99);
  state.counters["us_frame_max"] = Percentile(run.frameUs, 1.0);
  state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(run.allocs) / frames : 0;
}

void BM_Turns(benchmark::State& state) {
  Setup();
  const int level = static_cast<int>(state.range(0));
  for (auto _ : state) {
    bench::Game g;  // made first: the store and the seed it opens the level with are its own
    Run run;
    std::string error;
    if (!PlayTurns(g, level, 0, 200, run, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    const harness::TurnRunOutcome& o = run.outcome;
    state.counters["turns"] = static_cast<double>(o.turns);
    state.counters["turns_per_s"] =
        run.seconds > 0 ? static_cast<double>(o.turns) / run.seconds : 0;
    state.counters["turns_per_cpu_s"] =
        run.cpuSeconds > 0 ? static_cast<double>(o.turns) / run.cpuSeconds : 0;
    state.counters["frames_per_turn"] =
        o.turns ? static_cast<double>(o.frames) / static_cast<double>(o.turns) : 0;
    FrameCounters(state, run);
    state.counters["score"] = o.score;
    state.counters["reshuffles"] = static_cast<double>(o.reshuffles);
  }
}
BENCHMARK(BM_Turns)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CascadeFrames(benchmark::State& state) {
  Setup();
  const int level = static_cast<int>(state.range(0));
  for (auto _ : state) {
    bench::Game g;
    Run run;
    std::string error;
    if (!PlayTurns(g, level, 20, 100, run, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    FrameCounters(state, run);
    long allocating = 0;
    for (long a : run.frameAllocs) allocating += a > 0 ? 1 : 0;
    state.counters["frames"] = static_cast<double>(run.frameUs.size());
    state.counters["frames_allocating"] = static_cast<double>(allocating);
    state.counters["allocs_p50"] = Percentile(run.frameAllocs, 0.50);
    state.counters["allocs_p99"] = Percentile(run.frameAllocs, 0.99);
    state.counters["allocs_max"] = Percentile(run.frameAllocs, 1.0);
  }
}
BENCHMARK(BM_CascadeFrames)->Arg(1)->Arg(4)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- the result check ---

struct Pinned {
  int level;
  long turns;
  int score;
  long frames;
  uint64_t hash;
};
// 1,000 turns on each level. A change made for speed never moves these; only a change of the
// game's rules does, and its commit says why.
constexpr Pinned kPinned[] = {
    {1, 1000, 485440, 71943, 0x5c2bb9e0baa8f730ull},
    {4, 1000, 1454740, 96603, 0xe3ecb0382157a954ull},
    {5, 1000, 1085490, 99526, 0x69bef4ed5bddbde4ull},
};

int CheckResults(long turns) {
  Setup();
  int failures = 0;
  for (const Pinned& p : kPinned) {
    bench::Game g;
    std::string error;
    harness::TurnRunOutcome o;
    if (g.PlayLevel(p.level, error))
      o = harness::PlayScriptedTurns(static_cast<int>(turns), [&] { g.Step(); });
    else
      o.error = error;
    const bool pinned = turns == p.turns;
    const bool same =
        o.error.empty() &&
        (!pinned || (o.score == p.score && o.frames == p.frames && o.fieldHash == p.hash));
    std::printf(
        "level %d: %ld turns, %ld reshuffles, score %d, frames %ld, field hash 0x%016" PRIx64
        " %s%s\n",
        p.level, o.turns, o.reshuffles, o.score, o.frames, o.fieldHash,
        !o.error.empty() ? "FAILED: " : (pinned ? (same ? "same" : "DIFFERENT") : "(not pinned)"),
        o.error.c_str());
    if (!same) ++failures;
    if (pinned && o.error.empty() && !same)
      std::printf("  pinned: score %d, frames %ld, field hash 0x%016" PRIx64 "\n", p.score,
                  p.frames, p.hash);
  }
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--check-results", 15) == 0 && (a[15] == 0 || a[15] == '=')) {
      long turns = 1000;
      if (a[15] == '=') {
        char* end = nullptr;
        turns = std::strtol(a + 16, &end, 10);
        if (!end || *end != 0 || turns <= 0) {
          std::fprintf(stderr, "--check-results=N: N must be a whole number above 0, not \"%s\"\n",
                       a + 16);
          return 2;
        }
      }
      return CheckResults(turns);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
