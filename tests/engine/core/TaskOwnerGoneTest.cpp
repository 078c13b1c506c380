// A task whose owner's handles read null without the scheduler being told (its slot taken back
// directly) ends at the next task stage, in the frame it would have ended in at any time; a
// task whose owner is still there goes on however many other objects go.
#include <gtest/gtest.h>

#include <vector>

#include "TestComponents.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;
using gumdrop::engine::testing::Host;

namespace {

struct Ends {
  int* endedInFrame;
  const World* w;
  ~Ends() { *endedInFrame = static_cast<int>(w->clock.frameCount); }
};

Task CountFrames(const World* w, int* frames, int* endedInFrame) {
  Ends ends{endedInFrame, w};
  for (;;) {
    co_await NextFrame{};
    ++*frames;
  }
}

Task CountEndsOfFrame(const World* w, int* frames, int* endedInFrame) {
  Ends ends{endedInFrame, w};
  for (;;) {
    co_await EndOfFrame{};
    ++*frames;
  }
}

TEST(TaskOwnerGone, ATaskEndsAtTheNextStageOnceItsOwnerReadsNull) {
  for (bool endOfFrame : {false, true}) {
    World w;
    SceneObject* o = w.CreateObject("owner");
    auto* owner = o->AddComponent<Host>();
    std::vector<Host*> others;
    for (int i = 0; i < 5; ++i) others.push_back(w.CreateObject("other")->AddComponent<Host>());
    int frames = 0, ended = -1;
    owner->StartTask(endOfFrame ? CountEndsOfFrame(&w, &frames, &ended)
                                : CountFrames(&w, &frames, &ended));
    w.RunFrames(3);
    EXPECT_EQ(frames, 3);
    // Others going (destroyed, or their slots taken back) leave it running.
    w.Destroy(others[0]->gameObject());
    ObjectRegistry::Invalidate(others[1]);
    w.RunFrames(2);
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(ended, -1);
    // Its owner's slot taken back behind the scheduler's back: it ends in the next frame's first
    // task stage, without running again.
    ObjectRegistry::Invalidate(owner);
    w.Step();
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(ended, 6);
    EXPECT_EQ(w.tasks.RunningCount(), 0u);
    w.RunFrames(2);
    EXPECT_EQ(frames, 5);
  }
}

}  // namespace
