// What one frame of the engine costs with a busy scene: 1,000 objects whose components update
// every frame and 1,000 tasks waiting on game time, as a full field of items would have.
// Also counts heap allocations per frame in that steady state; the target is none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "gumdrop/engine/World.h"
#include "gumdrop/engine/WorldLocal.h"

using namespace gumdrop::engine;

#include "CountingAllocator.h"

namespace {

class Spinner : public Component {
  GUMDROP_COMPONENT(Spinner)
 public:
  float angle = 0;

  Task Wait() {
    for (;;) {
      // Staggered waits so that some tasks resume every frame.
      co_await Seconds(0.05f + 0.001f * static_cast<float>(GetInstanceID() % 50));
      angle += 1;
    }
  }

 protected:
  void Update() override {
    angle += 0.5f;
    Vec3 p = transform().localPosition;
    p.x = angle * 0.001f;
    transform().localPosition = p;
  }
};

void BuildScene(World& w, int objects) {
  for (int i = 0; i < objects; ++i) {
    SceneObject* o = w.CreateObject("item");
    Spinner* s = o->AddComponent<Spinner>();
    s->StartTask(s->Wait());
  }
}

void BM_Frame_1000ObjectsAnd1000Tasks(benchmark::State& state) {
  World w;
  BuildScene(w, 1000);
  w.RunFrames(120);  // warm up: every task has resumed and storage has settled
  long before = gumdrop::bench::AllocationCount();
  long frames = 0;
  for (auto _ : state) {
    w.Step(1.0f / 60.0f);
    ++frames;
  }
  long allocs = gumdrop::bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["tasks"] = static_cast<double>(w.tasks.RunningCount());
}
BENCHMARK(BM_Frame_1000ObjectsAnd1000Tasks)->Unit(benchmark::kMicrosecond);

// What reading a per-World single instance costs, next to a plain global: 1,000 reads and
// increments of a counter, and 1,000 handle reads, per iteration.
WorldLocal<int> gPerWorld{0};
int gPlain = 0;  // the yardstick: what the game had before its values moved into the World
WorldLocal<Ref<Spinner>> gPerWorldRef;

void BM_Access_WorldLocalInt(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      gPerWorld += 1;
      benchmark::ClobberMemory();
    }
  }
  benchmark::DoNotOptimize(gPerWorld.get());
}
BENCHMARK(BM_Access_WorldLocalInt);

void BM_Access_PlainInt(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      gPlain += 1;
      benchmark::ClobberMemory();
    }
  }
  benchmark::DoNotOptimize(gPlain);
}
BENCHMARK(BM_Access_PlainInt);

void BM_Access_WorldLocalRef(benchmark::State& state) {
  World w;
  gPerWorldRef = w.CreateObject("s")->AddComponent<Spinner>();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      benchmark::DoNotOptimize(gPerWorldRef.get());
      benchmark::ClobberMemory();
    }
  }
}
BENCHMARK(BM_Access_WorldLocalRef);

void BM_Access_Ref(benchmark::State& state) {
  World w;
  Ref<Spinner> plain(w.CreateObject("s")->AddComponent<Spinner>());
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      benchmark::DoNotOptimize(plain.get());
      benchmark::ClobberMemory();
    }
  }
}
BENCHMARK(BM_Access_Ref);

}  // namespace

BENCHMARK_MAIN();
