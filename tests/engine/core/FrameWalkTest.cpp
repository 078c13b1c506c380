// The frame walks the components that can run, in creation order: one that was switched off,
// put to sleep or disabled for a while comes back in its own place, and one switched on while
// the walk runs is reached in that same walk when its place is still ahead, else in the next.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestComponents.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;
using gumdrop::engine::testing::Recorder;

namespace {

using Journal = std::vector<std::string>;

// Runs `onUpdate` (and `onFixed`) once, in its Update (FixedUpdate), and notes its turn.
class Switcher : public Component {
  GUMDROP_COMPONENT(Switcher)
 public:
  Journal* journal = nullptr;
  std::function<void()> onUpdate;
  std::function<void()> onFixed;

 protected:
  void Update() override {
    journal->push_back("s.Update");
    if (auto f = std::exchange(onUpdate, nullptr)) f();
  }
  void FixedUpdate() override {
    journal->push_back("s.Fixed");
    if (auto f = std::exchange(onFixed, nullptr)) f();
  }
};

// Updates only, in the order they ran.
Journal Updates(const Journal& j) {
  Journal out;
  for (const std::string& e : j)
    if (e.ends_with(".Update") || e.ends_with(".Start")) out.push_back(e);
  return out;
}

TEST(FrameWalk, AComponentBackFromAWhileAwayRunsInItsOwnPlace) {
  enum class Away { Inactive, ParentInactive, Disabled, Asleep };
  for (Away away : {Away::Inactive, Away::ParentInactive, Away::Disabled, Away::Asleep}) {
    Journal j;
    World w;
    SceneObject* parent = w.CreateObject("parent");
    w.CreateObject("a")->AddComponent<Recorder>(&j, "a");
    SceneObject* b = w.CreateObject("b", parent);
    Recorder* rb = b->AddComponent<Recorder>(&j, "b");
    w.CreateObject("c")->AddComponent<Recorder>(&j, "c");
    w.Step();
    auto set = [&](bool on) {
      switch (away) {
        case Away::Inactive:
          b->SetActive(on);
          break;
        case Away::ParentInactive:
          parent->SetActive(on);
          break;
        case Away::Disabled:
          rb->SetEnabled(on);
          break;
        case Away::Asleep:
          parent->SetSleeping(!on);
          break;
      }
    };
    set(false);
    w.RunFrames(3);
    set(true);
    j.clear();
    w.RunFrames(2);
    EXPECT_EQ(Updates(j),
              (Journal{"a.Update", "b.Update", "c.Update", "a.Update", "b.Update", "c.Update"}))
        << "case " << static_cast<int>(away);
    EXPECT_EQ(rb->updates, 3);
  }
}

TEST(FrameWalk, ASwitchDuringTheWalkIsReachedInTheSameWalkWhenItsPlaceIsAhead) {
  struct Case {
    const char* name;
    bool targetFirst;  // made before the switcher (its place is behind the switcher's)
    Journal expected;  // the Updates of the frame in which the switch happens
  };
  const Case cases[] = {
      {"ahead", false, {"s.Update", "t.Update"}},
      {"behind", true, {"s.Update"}},
  };
  for (const Case& c : cases) {
    for (bool byEnable : {false, true}) {
      Journal j;
      World w;
      SceneObject* target = nullptr;
      Recorder* rt = nullptr;
      auto makeTarget = [&] {
        target = w.CreateObject("t");
        rt = target->AddComponent<Recorder>(&j, "t");
      };
      if (c.targetFirst) makeTarget();
      auto* s = w.CreateObject("s")->AddComponent<Switcher>();
      s->journal = &j;
      if (!c.targetFirst) makeTarget();
      w.Step();  // both run once
      if (byEnable)
        rt->SetEnabled(false);
      else
        target->SetActive(false);
      w.RunFrames(2);  // the walk has found it away
      s->onUpdate = [&] {
        if (byEnable)
          rt->SetEnabled(true);
        else
          target->SetActive(true);
      };
      j.clear();
      w.Step();
      EXPECT_EQ(Updates(j), c.expected) << c.name << (byEnable ? " enabled" : " activated");
      j.clear();
      w.Step();
      Journal next =
          c.targetFirst ? Journal{"t.Update", "s.Update"} : Journal{"s.Update", "t.Update"};
      EXPECT_EQ(Updates(j), next) << c.name << (byEnable ? " enabled" : " activated");
    }
  }
}

TEST(FrameWalk, SwitchingOthersOffAndOnDuringTheWalkRunsEachOnceAtMost) {
  Journal j;
  World w;
  SceneObject* before = w.CreateObject("before");
  before->AddComponent<Recorder>(&j, "b");
  auto* s = w.CreateObject("s")->AddComponent<Switcher>();
  s->journal = &j;
  SceneObject* after = w.CreateObject("after");
  after->AddComponent<Recorder>(&j, "a");
  w.RunFrames(2);
  // Off and on again from the switcher's Update, each frame, several times over.
  for (int frame = 0; frame < 3; ++frame) {
    s->onUpdate = [&] {
      for (int k = 0; k < 3; ++k) {
        before->SetActive(false);
        after->SetActive(false);
        before->SetActive(true);
        after->SetActive(true);
      }
    };
    j.clear();
    w.Step();
    EXPECT_EQ(Updates(j), (Journal{"b.Update", "s.Update", "a.Update"})) << "frame " << frame;
  }
  // The switcher switches itself off and on: it is not run twice.
  SceneObject* self = s->gameObject();
  s->onUpdate = [&] {
    self->SetActive(false);
    self->SetActive(true);
  };
  j.clear();
  w.Step();
  EXPECT_EQ(Updates(j), (Journal{"b.Update", "s.Update", "a.Update"}));
}

TEST(FrameWalk, APhysicsStepReachesAComponentBackInItsPlace) {
  Journal j;
  World w;
  SceneObject* early = w.CreateObject("early");
  Recorder* re = early->AddComponent<Recorder>(&j, "e");
  auto* s = w.CreateObject("s")->AddComponent<Switcher>();
  s->journal = &j;
  SceneObject* late = w.CreateObject("late");
  Recorder* rl = late->AddComponent<Recorder>(&j, "l");
  w.RunFrames(5);
  early->SetActive(false);
  late->SetActive(false);
  w.RunFrames(5);
  const int earlyBefore = re->fixedUpdates, lateBefore = rl->fixedUpdates;
  // Switched on from within a physics step: the later one gets this step, the earlier one the
  // next.
  s->onFixed = [&] {
    early->SetActive(true);
    late->SetActive(true);
  };
  const uint64_t steps = w.FixedStepCount();
  while (w.FixedStepCount() == steps) w.Step();
  EXPECT_EQ(rl->fixedUpdates, lateBefore + 1);
  EXPECT_EQ(re->fixedUpdates, earlyBefore);
  const uint64_t more = w.FixedStepCount();
  while (w.FixedStepCount() == more) w.Step();
  EXPECT_EQ(rl->fixedUpdates, lateBefore + 2);
  EXPECT_EQ(re->fixedUpdates, earlyBefore + 1);
}

}  // namespace
