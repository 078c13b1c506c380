// The engine's share of a turn, level by level: levels 1, 4 and 5 (level 5 has three fields)
// opened from the map and played for a number of scripted swaps at the fixed 1/60 s frame. Each
// frame is timed on its own (CPU time of the thread), so the report gives the frame's p50, p99 and
// worst time next to turns per second and heap allocations per frame; the final score and a hash of
// the field (every cell's kind and colour) show that a change to the engine left the game as it
// was.
//
// GUMDROP_BENCH_TURNS sets the number of swaps per level (200 by default); with
// GUMDROP_BENCH_AUTHORED_GOALS set the levels keep their goals (level 5 then moves on to its
// next fields, and a level may end before its swaps are made).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "core/ScriptedSwap.h"
#include "field/FieldBoard.h"
#include "gui/MenuReference.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Settings.h"
#include "items/Item.h"
#include "level/IGoalCounter.h"
#include "level/LevelData.h"

#include "BenchGame.h"
#include "CountingAllocator.h"

namespace {

using namespace gumdrop;
using level::GameState;

struct FieldHash {
  uint64_t value = 1469598103934665603ull;  // FNV-1a
  void Mix(int64_t v) {
    for (int i = 0; i < 8; ++i) {
      value ^= static_cast<uint64_t>(v >> (8 * i)) & 0xffu;
      value *= 1099511628211ull;
    }
  }
};

double ThreadCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) * 1e-3;
}

bool OpenLevel(bench::Game& g, int levelNumber, benchmark::State& state) {
  if (engine::Status st = engine::Settings::SetStore(std::make_unique<engine::SettingsStore>(
          std::make_unique<engine::MemorySettingsBackend>()));
      !st) {
    state.SkipWithError(("settings store: " + st.error()).c_str());
    return false;
  }
  engine::Random::Shared().Seed(2026);
  core::RegisterGameTypes();
  core::RegisterGameScenes(g.world);
  g.world.LoadSceneImmediate("main");
  g.StepUntil(
      [&] {
        return g.lm() && g.world.ActiveSceneName() == "game" && g.world.clock.frameCount >= 3;
      },
      60);
  purse::InitScript::SetLife(5);
  engine::Settings::SetInt("OpenLevel", levelNumber);
  g.lm()->MenuPlayEvent();
  g.lm()->LoadLevel();
  gui::MenuReference::Show("MenuPlay");
  gui::MenuReference::Find("MenuPlay")->PressPlay();
  if (!g.StepUntil([&] { return g.lm()->gameStatus() == GameState::Playing; }, 1200)) {
    state.SkipWithError("the level did not reach play");
    return false;
  }
  return true;
}

void BM_LevelFrames(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  if (!std::getenv("GUMDROP_DATA")) engine::Resources::SetDataRoot(GUMDROP_BENCH_DATA_DIR);
  const int levelNumber = static_cast<int>(state.range(0));
  int wanted = 200;
  if (const char* t = std::getenv("GUMDROP_BENCH_TURNS")) wanted = std::max(1, std::atoi(t));
  for (auto _ : state) {
    bench::Game g;
    if (!OpenLevel(g, levelNumber, state)) return;
    // About turns, not about the level's end: no move limit, goals out of reach (unless asked
    // to keep the authored goals, so that a level of several fields moves on to the next).
    g.lm()->levelData->limit = 1000000;
    const bool authoredGoals = std::getenv("GUMDROP_BENCH_AUTHORED_GOALS") != nullptr;
    if (!authoredGoals)
      for (level::IGoalCounter* goal : g.lm()->levelData->GetTargetCounters())
        goal->count = goal->Savecount = goal->preCount = 100000;
    std::vector<double> frameUs;
    frameUs.reserve(static_cast<size_t>(wanted) * 200);
    long turns = 0, reshuffles = 0;
    // Each frame's CPU time on this thread: a frame the machine preempted does not count the
    // time it stood still.
    auto timedStep = [&] {
      double a = ThreadCpuUs();
      g.Step();
      frameUs.push_back(ThreadCpuUs() - a);
    };
    long allocsBefore = bench::AllocationCount();
    auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < wanted; ++n) {
      // Between two fields the game is not taking moves for a while.
      auto between = [&] {
        const GameState st = g.lm()->gameStatus();
        return st == GameState::ChangeSubLevel || st == GameState::RegenLevel ||
               st == GameState::WaitForPopup || st == GameState::WaitAfterClose;
      };
      for (int wait = 0; wait < 1200 && between(); ++wait) timedStep();
      if (g.lm()->gameStatus() != GameState::Playing) break;
      core::CellSwap swap;
      if (!core::FindSimpleSwap(*g.lm()->field(), swap)) {
        if (reshuffles++ > 20) break;
        g.lm()->NoMatches();
        for (int still = 0, used = 0; used < 2400 && still < 2; ++used) {
          timedStep();
          still = g.lm()->gameStatus() == GameState::Playing && g.Still() ? still + 1 : 0;
        }
        --n;
        continue;
      }
      if (!core::ScriptedSwap(*g.lm(), swap)) break;
      for (int still = 0, used = 0; used < 1200 && still < 2; ++used) {
        timedStep();
        still = g.Still() ? still + 1 : 0;
      }
      ++turns;
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long allocs = bench::AllocationCount() - allocsBefore;
    FieldHash h;
    const field::FieldBoard* f = g.lm()->field();
    for (int row = 0; row < f->fieldData.maxRows; ++row)
      for (int col = 0; col < f->fieldData.maxCols; ++col) {
        blocks::Square* sq = f->GetSquare(col, row);
        items::Item* it = sq ? sq->item.get() : nullptr;
        h.Mix(it ? static_cast<int>(it->currentType) : -1);
        h.Mix(it && it->Combinable ? it->color() : -1);
      }
    const int score = core::LevelManager::Score.get();
    h.Mix(score);
    h.Mix(static_cast<int64_t>(frameUs.size()));
    std::vector<double> sorted = frameUs;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) {
      return sorted.empty() ? 0.0 : sorted[static_cast<size_t>(q * (sorted.size() - 1))];
    };
    const double frames = static_cast<double>(frameUs.size());
    state.counters["turns"] = static_cast<double>(turns);
    state.counters["turns_per_s"] = seconds > 0 ? turns / seconds : 0;
    state.counters["frames"] = frames;
    state.counters["us_p50"] = at(0.5);
    state.counters["us_p99"] = at(0.99);
    state.counters["us_max"] = sorted.empty() ? 0 : sorted.back();
    state.counters["over_500us"] = static_cast<double>(
        std::count_if(sorted.begin(), sorted.end(), [](double us) { return us > 500; }));
    state.counters["allocs_per_frame"] = frames > 0 ? allocs / frames : 0;
    state.counters["score"] = score;
    // Split in two so that a counter (a double) shows every bit of it.
    state.counters["hash_hi"] = static_cast<double>(h.value >> 32);
    state.counters["hash_lo"] = static_cast<double>(h.value & 0xffffffffu);
  }
}
BENCHMARK(BM_LevelFrames)->Arg(1)->Arg(4)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
