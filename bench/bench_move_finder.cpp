// One move-finder search on level 1's full 9 × 9 field, headless: microseconds per search (the
// time column: one iteration is one search) and heap allocations per search. Two fields: the one
// the level deals (a move is found part way through the list of patterns) and the same field
// coloured so that it holds no move at all (every pattern of every colour on every square is tried,
// then the multicolour fallback).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "ai/AI.h"
#include "blocks/Square.h"
#include "core/GameScenes.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "gui/Menu.h"
#include "gui/MenuReference.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/MemorySettingsBackend.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/World.h"
#include "items/Item.h"
#include "purse/InitScript.h"

#include "BenchGame.h"
#include "CountingAllocator.h"

namespace {

using namespace gumdrop;
using level::GameState;

// Level 1 in play, its field dealt and at rest; false (with the reason) when it does not get
// there.
bool Start(bench::Game& g, benchmark::State& state) {
  if (!g.PlayLevel1(state)) return false;
  g.StepUntil([&] { return !g.lm()->findMatchesStarted && !g.lm()->DragBlocked(); }, 600);
  return true;
}

// Along a row the colours go 0 1 2 3 4 0 ..., each row three further on: no line, no move.
void LayNoMoveField(field::FieldBoard& f) {
  for (int row = 0; row < f.fieldData.maxRows; ++row)
    for (int col = 0; col < f.fieldData.maxCols; ++col)
      if (blocks::Square* s = f.GetSquare(col, row); s && s->item)
        s->item->SetColor((col + 3 * row) % 5);
}

void Search(benchmark::State& state, bool withoutMove) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  if (!std::getenv("GUMDROP_DATA")) engine::Resources::SetDataRoot(GUMDROP_BENCH_DATA_DIR);
  bench::Game g;
  if (!Start(g, state)) return;
  field::FieldBoard* f = g.lm()->field();
  ai::AI* ai = ai::AI::THIS;
  if (!f || !ai) {
    state.SkipWithError("no field or no move finder");
    return;
  }
  // The search runs inside the game's frame in play; here it is called between frames, so the
  // game's World is made current by hand.
  engine::World::Scope scope(g.world);
  if (withoutMove) LayNoMoveField(*f);
  ai->FindMove(*f);  // the first search reads the colour count once
  long searches = 0, found = 0;
  const long allocsBefore = gumdrop::bench::AllocationCount();
  for (auto _ : state) {
    const bool any = ai->FindMove(*f);
    benchmark::DoNotOptimize(any);
    found += any ? 1 : 0;
    ++searches;
  }
  const long allocs = gumdrop::bench::AllocationCount() - allocsBefore;
  state.counters["allocs_per_search"] = searches ? static_cast<double>(allocs) / searches : 0;
  state.counters["found_a_move"] = searches ? static_cast<double>(found) / searches : 0;
  state.counters["cols"] = f->fieldData.maxCols;
  state.counters["rows"] = f->fieldData.maxRows;
}

void BM_MoveFinderSearch_DealtField(benchmark::State& state) {
  Search(state, false);
}
void BM_MoveFinderSearch_NoMoveField(benchmark::State& state) {
  Search(state, true);
}
BENCHMARK(BM_MoveFinderSearch_DealtField)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveFinderSearch_NoMoveField)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
