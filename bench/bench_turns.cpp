// Turns headless: 200 swaps on level 1 (a 9 × 9 field) at the fixed 1/60 s frame, each resolved
// with its cascades and refills until the field is still. Reports turns per second, frames per
// turn and heap allocations per frame while turns resolve.
//
// The swaps are scripted from the field itself: each turn takes the first swap, in reading
// order, that lines up three plain candies of one colour (a reshuffle when there is none). The
// run is seeded, so it replays.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "blocks/Square.h"
#include "core/GameScenes.h"
#include "core/LevelManager.h"
#include "core/ScriptedSwap.h"
#include "field/FieldBoard.h"
#include "gui/Menu.h"
#include "gui/MenuReference.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/MemorySettingsBackend.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/World.h"
#include "items/DestroyingPipeline.h"
#include "items/Item.h"
#include "purse/InitScript.h"

#include "BenchGame.h"
#include "CountingAllocator.h"

namespace {

using namespace gumdrop;
using level::GameState;

using bench::Game;

void BM_Resolve200Swaps(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  if (!std::getenv("GUMDROP_DATA")) engine::Resources::SetDataRoot(GUMDROP_BENCH_DATA_DIR);
  for (auto _ : state) {
    Game g;  // made first: the store and the seed it opens the level with are its own
    if (!g.PlayLevel1(state)) return;
    g.lm()->levelData->limit = 1000000;  // the benchmark is about turns, not about the level's end
    long turns = 0, frames = 0, stuck = 0, reshuffles = 0;
    long allocsBefore = gumdrop::bench::AllocationCount();
    auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < 200; ++n) {
      core::CellSwap swap;
      if (!core::FindSimpleSwap(*g.lm()->field(), swap)) {
        // No move left: the field is reshuffled, as play does when the move finder finds none.
        if (reshuffles++ > 20) break;
        g.lm()->NoMatches();
        int used = 0;
        for (int still = 0; used < 2400 && still < 2; ++used) {
          g.Step();
          still = g.lm()->gameStatus() == GameState::Playing && g.Still() ? still + 1 : 0;
        }
        frames += used;
        --n;
        continue;
      }
      core::ScriptedSwap(*g.lm(), swap);
      int still = 0, used = 0;
      for (; used < 1200 && still < 2; ++used) {
        g.Step();
        still = g.Still() ? still + 1 : 0;
      }
      if (still < 2) ++stuck;
      frames += used;
      ++turns;
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long allocs = gumdrop::bench::AllocationCount() - allocsBefore;
    state.counters["turns"] = static_cast<double>(turns);
    state.counters["turns_per_s"] = seconds > 0 ? turns / seconds : 0;
    state.counters["frames_per_turn"] = turns ? static_cast<double>(frames) / turns : 0;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0;
    state.counters["score"] = core::LevelManager::Score.get();
    state.counters["stuck_turns"] = static_cast<double>(stuck);
    state.counters["reshuffles"] = static_cast<double>(reshuffles);
  }
}
BENCHMARK(BM_Resolve200Swaps)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
