// Simulator throughput: whole runs of level 1 played by an agent, in this process on one core,
// as gumdrop-sim's worker processes play them. Reports runs, turns and frames per second per
// core, and the ratio of the simulator's turns per second to the turn benchmark's loop (200
// scripted swaps on level 1, each resolved until the field is still; the loop of
// bench_turns.cpp, run here too so the two figures come from the same machine and build).
//
// A run costs more per turn than the turn loop: it opens the level as the window does, waits for
// the field to come to rest before every move as a player must, and plays the end of the level
// (the bonus of a won level). The seeds are fixed, so the figures repeat.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "Runner.h"
#include "core/ScriptedSwap.h"
#include "field/FieldBoard.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"

// After the field's header: the shared headless game reads the field.
#include "BenchGame.h"

namespace {

using namespace gumdrop;
using level::GameState;

// The turn benchmark's loop: turns per second.
double TurnLoopRate(benchmark::State& state) {
  bench::Game g;
  if (!g.PlayLevel1(state)) return 0;
  g.lm()->levelData->limit = 1000000;
  long turns = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int n = 0, reshuffles = 0; n < 200; ++n) {
    core::CellSwap swap;
    if (!core::FindSimpleSwap(*g.lm()->field(), swap)) {
      if (reshuffles++ > 20) break;
      g.lm()->NoMatches();
      for (int used = 0, still = 0; used < 2400 && still < 2; ++used) {
        g.Step();
        still = g.lm()->gameStatus() == GameState::Playing && g.Still() ? still + 1 : 0;
      }
      --n;
      continue;
    }
    core::ScriptedSwap(*g.lm(), swap);
    for (int used = 0, still = 0; used < 1200 && still < 2; ++used) {
      g.Step();
      still = g.Still() ? still + 1 : 0;
    }
    ++turns;
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return s > 0 ? turns / s : 0;
}

void BM_SimLevel1(benchmark::State& state, const char* agent) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  const char* data = std::getenv("GUMDROP_DATA");
  const std::string root = data && *data ? data : GUMDROP_BENCH_DATA_DIR;
  constexpr int kRuns = 10;
  for (auto _ : state) {
    long turns = 0, frames = 0, wins = 0, hangs = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i) {
      sim::RunSpec spec;
      spec.dataRoot = root;
      spec.level = 1;
      spec.run = i;
      spec.seed = 1 + static_cast<uint32_t>(i);
      spec.agent = agent;
      const sim::RunRecord r = sim::PlayRun(spec);
      turns += r.turns;
      frames += r.frames;
      wins += r.won();
      hangs += r.result == "hang";
    }
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    engine::Resources::SetDataRoot(root);
    const double turnLoop = TurnLoopRate(state);
    const double simTurns = s > 0 ? turns / s : 0;
    state.counters["runs_per_s"] = s > 0 ? kRuns / s : 0;
    state.counters["turns_per_s"] = simTurns;
    state.counters["frames_per_s"] = s > 0 ? frames / s : 0;
    state.counters["frames_per_run"] = static_cast<double>(frames) / kRuns;
    state.counters["turn_bench_turns_per_s"] = turnLoop;
    state.counters["ratio_to_turn_bench"] = turnLoop > 0 ? simTurns / turnLoop : 0;
    state.counters["wins"] = static_cast<double>(wins);
    state.counters["hangs"] = static_cast<double>(hangs);
  }
}
BENCHMARK_CAPTURE(BM_SimLevel1, random, "random")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SimLevel1, finder, "finder")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SimLevel1, greedy, "greedy")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
