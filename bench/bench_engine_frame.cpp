// What one frame of the engine costs with a busy scene: 1,000 objects whose components update
// every frame and 1,000 tasks waiting on game time, as a full field of items would have.
// Also counts heap allocations per frame in that steady state; the target is none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "gumdrop/engine/World.h"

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
    transform().localPosition.x = angle * 0.001f;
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

}  // namespace

BENCHMARK_MAIN();
