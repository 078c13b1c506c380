// Running tweens allocate nothing per frame: the step is timed on a device with hundreds of
// tweens alive. Counts every operator new in this program while only the tween step runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "../CountingNew.h"
#include "TweenTestSupport.h"
#include "gumdrop/engine/TweenManager.h"
#include "gumdrop/engine/Tweens.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;
using gumdrop::engine::testing::Tint;

TEST(TweenAllocation, SteppingRunningTweensAndSequencesAllocatesNothing) {
  World w;
  std::vector<SceneObject*> objs;
  int completed = 0;
  for (int i = 0; i < 60; ++i) {
    SceneObject* o = w.CreateObject("o" + std::to_string(i));
    objs.push_back(o);
    Tweens::Move(o, {1, 2, 0}, 0.4f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutBack);
    Tweens::Fade(o->AddComponent<Tint>(), 0, 0.3f).SetLoops(-1, LoopType::Restart);
    Tweens::Sequence()
        .Append(Tweens::Scale(o, 2.0f, 0.1f))
        .AppendCallback([&completed] { ++completed; })
        .Append(Tweens::RotateZ(o, 90, 0.1f))
        .SetLoops(-1, LoopType::Yoyo);
    Tweens::DelayedCall(0.25f, [&completed] { ++completed; });  // ends in the counted frames
  }
  TweenManager& m = w.Service<TweenManager>();
  w.Step();  // first frame: sequences order their parts
  g_counting = true;
  {
    std::vector<int> probe(16);  // the counter does see allocations
    (void)probe;
  }
  EXPECT_EQ(g_allocations, 1);
  g_allocations = 0;
  for (int f = 0; f < 60; ++f) {
    ++w.clock.frameCount;
    w.clock.deltaTime = w.clock.unscaledDeltaTime = 1.0f / 60.0f;
    m.AfterTasks(w);
  }
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  EXPECT_GT(completed, 60) << "the callbacks and delayed calls did run";
  EXPECT_EQ(Tweens::ActiveCount(), 180) << "the delayed calls ended, the loops go on";
}
