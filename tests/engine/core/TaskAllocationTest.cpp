// Starting, waiting on and ending tasks allocates nothing once play has warmed up: coroutine
// frames come from a pool. Counts every operator new in this program while the frames run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "../CountingNew.h"
#include "TestComponents.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;

namespace {

// A candy's turn in small: a move that waits a few frames, awaiting a nested flash.
class Mover : public Component {
  GUMDROP_COMPONENT(Mover)
 public:
  int moves = 0;
  Task Flash() { co_await NextFrame{}; }
  Task Move(int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    co_await Flash();
    ++moves;
  }

 protected:
  void Update() override {
    // A new move every other frame, as a cascade starts falls.
    if (gameObject()->world()->clock.frameCount % 2 == 0) StartTask(Move(3));
  }
};

}  // namespace

TEST(TaskAllocation, StartingAndEndingTasksInSteadyPlayAllocatesNothing) {
  World w;
  Mover* movers[40];
  for (auto*& m : movers) m = w.CreateObject("candy")->AddComponent<Mover>();
  w.RunFrames(30);  // warm up: records, lists and the frame pool reach their size
  g_counting = true;
  {
    std::vector<int> probe(16);  // the counter does see allocations
    (void)probe;
  }
  EXPECT_EQ(g_allocations, 1);
  g_allocations = 0;
  const int before = movers[0]->moves;
  w.RunFrames(60);
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  EXPECT_EQ(movers[0]->moves - before, 30) << "the moves did start and end";
}
