/*
 * Checks when the code of a task runs: at its start, after each kind of wait, and not at all once
 * its owner is gone. StartTask runs a task up to its first wait before it returns, and World steps
 * resume it later. Runner's tasks and Recorder's Update write into one journal owned by the
 * fixture, so a test compares the exact order of events. The nested tests add a second Runner on
 * its own object with the same journal, and most of them do their work through RunInChild, where
 * an empty result means success.
 */
#include <gtest/gtest.h>

#include "InChild.h"
#include "TestComponents.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Task.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;

namespace {

// A component whose tasks write into a journal, so each test reads what ran and when.
class Runner : public Component {
  GUMDROP_COMPONENT(Runner)
 public:
  // Borrowed from the fixture, and used without a check by the tasks that write to it, so it must
  // be set before they start.
  std::vector<std::string>* j = nullptr;
  int steps = 0;
  bool flag = false;
  // The clock starts at 0, so -1 stands for not resumed yet, and the tests run until the value is
  // no longer negative.
  double resumedAt = -1;
  double resumedUnscaled = -1;

  Task WaitSeconds(float s) {
    j->push_back("begin");
    co_await Seconds(s);
    resumedAt = World::Current().clock.time;
    resumedUnscaled = World::Current().clock.unscaledTime;
    j->push_back("end");
  }
  Task WaitRealtime(float s) {
    co_await SecondsRealtime(s);
    resumedUnscaled = World::Current().clock.unscaledTime;
    j->push_back("end");
  }
  // Never ends by itself. The count goes up before the wait, so it is already 1 when StartTask
  // returns.
  Task Loop() {
    for (;;) {
      ++steps;
      co_await NextFrame{};
    }
  }
  Task AtEndOfFrame() {
    co_await EndOfFrame{};
    j->push_back("eof");
  }
  Task AfterPhysics() {
    co_await FixedStep{};
    j->push_back("fixed");
  }
  Task WaitFlag() {
    co_await Until([this] { return flag; });
    j->push_back("flag");
  }
  Task WhileFlag() {
    co_await While([this] { return flag; });
    j->push_back("cleared");
  }
  // The name is taken by value so that the coroutine frame holds its own copy for the use after
  // the wait.
  Task Child(std::string name) {
    j->push_back(name + ".begin");
    co_await NextFrame{};
    j->push_back(name + ".end");
  }
  Task Parent() {
    j->push_back("parent.begin");
    co_await Child("a");
    j->push_back("parent.middle");
    co_await Child("b");
    j->push_back("parent.end");
  }
  Task Immediate() {
    j->push_back("immediate");
    // Without this the body would have no coroutine keyword and would not be a coroutine.
    co_return;
  }
  Task AwaitImmediateChild() {
    co_await Immediate();
    j->push_back("after");
  }
  // Awaits a task of another component.
  Task AwaitOther(Runner* other) {
    j->push_back("parent.begin");
    co_await other->Child("other");
    j->push_back("parent.after");
    co_await NextFrame{};
    j->push_back("parent.end");
  }
  // Makes a chain with alternating owners: this task awaits one of the other runner, which in turn
  // awaits Child on this runner.
  Task AwaitOtherTwice(Runner* other) {
    j->push_back("parent.begin");
    co_await other->AwaitOther(this);
    j->push_back("parent.after");
  }
  Task DestroySelfThenWait() {
    j->push_back("self.begin");
    // Destroying the owner does not cut off the code that is running: the object's memory lasts
    // until the end of the frame, so the next line may still write, and the task ends at the wait
    // after it.
    World::Current().Destroy(gameObject());
    j->push_back("self.on to its next wait");
    co_await NextFrame{};
    j->push_back("self.never");
  }
  Task AwaitSelfDestroying(Runner* other) {
    co_await other->DestroySelfThenWait();
    j->push_back("parent.after");
  }
  Task SwitchSelfOff() {
    j->push_back("before");
    gameObject()->SetActive(false);
    j->push_back("still running until the next wait");
    co_await NextFrame{};
    j->push_back("never");
  }
};

class Recorder : public Component {
  GUMDROP_COMPONENT(Recorder)
 public:
  std::vector<std::string>* j = nullptr;
  void Update() override { j->push_back("update"); }
};

class CountingCondition : public WaitCondition {
 public:
  int asked = 0;
  int waitFor = 3;
  // Each call counts as one question. With waitFor at 3 the answers are true, true and false, so
  // the wait ends on the third.
  bool keepWaiting() override { return ++asked < waitFor; }
};

struct Fixture : ::testing::Test {
  World w;
  std::vector<std::string> j;
  Runner* r = nullptr;
  void SetUp() override {
    r = w.CreateObject("runner")->AddComponent<Runner>();
    r->j = &j;
  }
};

}  // namespace

using TaskTest = Fixture;

TEST_F(TaskTest, RunsAtOnceUpToItsFirstWait) {
  r->StartTask(r->WaitSeconds(1));
  // No Step has been made, so the entry can only come from StartTask itself.
  EXPECT_EQ(j, (std::vector<std::string>{"begin"}));
}

TEST_F(TaskTest, GameSecondsFollowTheTimeScale) {
  w.clock.timeScale = 2;
  double startUnscaled = w.clock.unscaledTime;
  r->StartTask(r->WaitSeconds(0.2f));
  w.RunUntil([&] { return r->resumedAt >= 0; }, 100);
  EXPECT_NEAR(r->resumedUnscaled - startUnscaled, 0.1, 1e-6)
      << "a 0.2 s wait at time scale 2 takes 0.1 s of real time";
}

TEST_F(TaskTest, RealtimeSecondsIgnoreTheTimeScale) {
  // Game time stands still at scale 0, so only the unscaled clock can end this wait.
  w.clock.timeScale = 0;
  r->StartTask(r->WaitRealtime(0.5f));
  w.RunUntil([&] { return r->resumedUnscaled >= 0; }, 100);
  // A task resumes only on a frame, so it may be late by up to one frame of 1/60 s.
  EXPECT_NEAR(r->resumedUnscaled, 0.5, 1.0 / 60 + 1e-6);
  EXPECT_EQ(w.clock.time, 0.0);
}

TEST_F(TaskTest, AZeroWaitStillYieldsAFrame) {
  r->StartTask(r->WaitSeconds(0));
  // Only "begin" is there: even a wait of zero has not gone on inside StartTask.
  EXPECT_EQ(j.size(), 1u);
  w.Step();
  EXPECT_EQ(j, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(TaskTest, NextFrameResumesOncePerFrame) {
  r->StartTask(r->Loop());
  EXPECT_EQ(r->steps, 1);
  w.RunFrames(5);
  // One count from the start and one from each of the five frames.
  EXPECT_EQ(r->steps, 6);
}

TEST_F(TaskTest, EndOfFrameResumesAfterEveryUpdateOfThatFrame) {
  auto* late = w.CreateObject("late")->AddComponent<Recorder>();
  late->j = &j;
  r->StartTask(r->AtEndOfFrame());
  w.Step();
  EXPECT_EQ(j, (std::vector<std::string>{"update", "eof"}));
}

TEST_F(TaskTest, FixedStepWaitsForAPhysicsStep) {
  r->StartTask(r->AfterPhysics());
  w.Step();  // 1/60 s: no physics step is due yet
  // The two checks hold only while a physics step is longer than one frame, about 0.017 s, and no
  // longer than two, about 0.033 s.
  EXPECT_TRUE(j.empty());
  w.Step();  // 2/60 s: one step
  EXPECT_EQ(j, (std::vector<std::string>{"fixed"}));
}

TEST_F(TaskTest, UntilAndWhileAskOncePerFrame) {
  // Both tasks read the same flag, which is false: Until waits for it, while While has nothing to
  // wait for.
  r->StartTask(r->WaitFlag());
  r->StartTask(r->WhileFlag());
  EXPECT_EQ(j, (std::vector<std::string>{"cleared"}))
      << "While on a false predicate goes on at once";
  j.clear();
  w.RunFrames(3);
  EXPECT_TRUE(j.empty());
  r->flag = true;
  w.Step();
  EXPECT_EQ(j, (std::vector<std::string>{"flag"}));
}

TEST_F(TaskTest, WaitConditionIsAskedOncePerFrame) {
  CountingCondition cond;
  struct User : Component {
    GUMDROP_COMPONENT(User)
   public:
    bool done = false;
    // The condition is held by reference, so the caller's object must outlive the wait.
    Task Wait(CountingCondition& c) {
      co_await c;
      done = true;
    }
  };
  auto* u = w.CreateObject("u")->AddComponent<User>();
  u->StartTask(u->Wait(cond));
  // The first question is asked as the wait begins, inside StartTask; each Step then adds one, and
  // the third ends the wait.
  EXPECT_EQ(cond.asked, 1);
  w.Step();
  EXPECT_EQ(cond.asked, 2);
  EXPECT_FALSE(u->done);
  w.Step();
  EXPECT_EQ(cond.asked, 3);
  EXPECT_TRUE(u->done);
  // Once the wait is over the condition must not be asked again, so the count stays at 3.
  w.RunFrames(3);
  EXPECT_EQ(cond.asked, 3);
}

TEST_F(TaskTest, AwaitingATaskRunsItNestedAndResumesTheParentWhenItEnds) {
  r->StartTask(r->Parent());
  EXPECT_EQ(j, (std::vector<std::string>{"parent.begin", "a.begin"}));
  w.Step();
  // One Step does all of this: "a" ends, the parent goes on at once, and "b" starts and runs to
  // its own wait.
  EXPECT_EQ(j, (std::vector<std::string>{"parent.begin", "a.begin", "a.end", "parent.middle",
                                         "b.begin"}));
  w.Step();
  EXPECT_EQ(j.back(), "parent.end");
  EXPECT_EQ(w.tasks.RunningCount(), 0u);
}

TEST_F(TaskTest, AwaitingAFinishedChildDoesNotWait) {
  r->StartTask(r->AwaitImmediateChild());
  EXPECT_EQ(j, (std::vector<std::string>{"immediate", "after"}));
}

TEST_F(TaskTest, ATaskOnADeactivatedObjectNeverResumes) {
  r->StartTask(r->WaitSeconds(0.1f));
  r->StartTask(r->Loop());
  r->gameObject()->SetActive(false);
  // Switching the object off ends both tasks at once, with no Step between.
  EXPECT_EQ(w.tasks.RunningCount(), 0u);
  r->gameObject()->SetActive(true);
  // Half a second is well past the 0.1 s wait, so a task brought back by the switch would have
  // shown itself.
  w.RunFrames(30);
  EXPECT_EQ(j, (std::vector<std::string>{"begin"}));
  EXPECT_EQ(r->steps, 1);
}

TEST_F(TaskTest, ATaskThatSwitchesItsObjectOffEndsAtItsNextWait) {
  r->StartTask(r->SwitchSelfOff());
  w.RunFrames(3);
  EXPECT_EQ(j, (std::vector<std::string>{"before", "still running until the next wait"}));
  EXPECT_EQ(w.tasks.RunningCount(), 0u);
}

TEST_F(TaskTest, ATaskDiesWithItsComponent) {
  r->StartTask(r->Parent());
  w.Destroy(r->gameObject());
  w.RunFrames(3);
  EXPECT_EQ(j, (std::vector<std::string>{"parent.begin", "a.begin"}));
}

TEST_F(TaskTest, StopByHandle) {
  TaskHandle a = r->StartTask(r->Loop());
  // The wait takes about three frames, so the ten below are enough to show that stopping one task
  // leaves the other running.
  TaskHandle b = r->StartTask(r->WaitSeconds(0.05f));
  EXPECT_TRUE(r->IsTaskRunning(a));
  r->StopTask(a);
  EXPECT_FALSE(r->IsTaskRunning(a));
  EXPECT_TRUE(r->IsTaskRunning(b));
  w.RunFrames(10);
  EXPECT_EQ(r->steps, 1);
  EXPECT_EQ(j.back(), "end");
  r->StopTask(a);  // stopping twice is harmless
}

TEST_F(TaskTest, StartOnAnInactiveObjectIsRefused) {
  r->gameObject()->SetActive(false);
  LogCapture log;
  // Calling Loop only makes the task; its body has not begun, which is why a refused start leaves
  // steps at 0.
  TaskHandle h = r->StartTask(r->Loop());
  EXPECT_FALSE(h);
  EXPECT_EQ(r->steps, 0);
  EXPECT_TRUE(log.Contains("inactive"));
}

TEST_F(TaskTest, ManyTasksStartingAndEndingReuseTheirSlots) {
  // The zero waits of a round all end in its one Step, so each round starts with no task running.
  // In all 50 rounds of 20 make the 1000 ends counted below.
  for (int round = 0; round < 50; ++round) {
    for (int i = 0; i < 20; ++i) r->StartTask(r->WaitSeconds(0));
    w.Step();
  }
  EXPECT_EQ(w.tasks.RunningCount(), 0u);
  EXPECT_EQ(std::count(j.begin(), j.end(), "end"), 1000);
}

namespace {

using gumdrop::engine::testing::RunInChild;
using Journal = std::vector<std::string>;

// A second runner, on its own object, whose task the first one awaits.
struct NestedFixture : Fixture {
  Runner* other = nullptr;
  void SetUp() override {
    // Must come first, as it makes the first runner that these tests also use.
    Fixture::SetUp();
    other = w.CreateObject("other")->AddComponent<Runner>();
    other->j = &j;
  }
  // "" when the journal is as expected.
  std::string Expect(const Journal& expected) {
    if (j == expected) return "";
    std::string got;
    for (const auto& e : j) got += e + "; ";
    // The leading word keeps the result non-empty even when nothing was written, so a mismatch
    // cannot pass for success.
    return "journal: " + got;
  }
};

}  // namespace

using NestedTask = NestedFixture;

TEST_F(NestedTask, TheAwaitedTaskDiesWithItsOwnerAndTheAwaitingOneGoesOnNextFrame) {
  EXPECT_EQ(RunInChild([&] {
              r->StartTask(r->AwaitOther(other));
              w.Destroy(other->gameObject());
              w.Step();  // the nested task would run on the destroyed component here
              w.Step();
              w.RunFrames(3);
              if (w.tasks.RunningCount() != 0) return std::string("a task is still running");
              // There is no "other.end": the nested task stopped at its wait, and the awaiting one
              // went on as if it had returned.
              return Expect({"parent.begin", "other.begin", "parent.after", "parent.end"});
            }),
            "");
}

TEST_F(NestedTask, OwnerDestroyedDuringAFrameResumesTheAwaitingTaskInTheNextFrame) {
  struct Destroyer : Component {
    GUMDROP_COMPONENT(Destroyer)
   public:
    SceneObject* target = nullptr;
    void Update() override {
      if (target) World::Current().Destroy(target);
      // Cleared so that the target is destroyed only once; by the next frame its memory has been
      // released.
      target = nullptr;
    }
  };
  EXPECT_EQ(RunInChild([&] {
              auto* d = w.CreateObject("destroyer")->AddComponent<Destroyer>();
              w.Step();  // the destroyer starts
              r->StartTask(r->AwaitOther(other));
              // Drops the entries written while the tasks started, so that only what follows the
              // destruction is compared.
              j.clear();
              d->target = other->gameObject();
              w.Step();  // destroyed in the Update stage, before "other.end" was due
              if (!j.empty()) return "resumed in the frame of the destruction: " + Expect({});
              w.Step();
              // Only one entry, as "parent.end" comes after one more wait.
              return Expect({"parent.after"});
            }),
            "");
}

TEST_F(NestedTask, AnAwaitedTaskThatDestroysItsOwnObjectEndsAtItsNextWait) {
  EXPECT_EQ(RunInChild([&] {
              r->StartTask(r->AwaitSelfDestroying(other));
              w.RunFrames(3);
              if (w.tasks.RunningCount() != 0) return std::string("a task is still running");
              return Expect({"self.begin", "self.on to its next wait", "parent.after"});
            }),
            "");
}

TEST_F(NestedTask, DestroyingTheMiddleOfAChainEndsItAndWhatItAwaits) {
  // r awaits other.AwaitOther(r), which awaits r.Child: other's frame and the r.Child it
  // awaits go; r's own task goes on.
  EXPECT_EQ(
      RunInChild([&] {
        r->StartTask(r->AwaitOtherTwice(other));
        if (std::string e = Expect({"parent.begin", "parent.begin", "other.begin"}); !e.empty())
          return "before: " + e;
        j.clear();
        w.Destroy(other->gameObject());
        w.RunFrames(3);
        if (w.tasks.RunningCount() != 0) return std::string("a task is still running");
        // Both awaiting bodies would write "parent.after". A single one with no "parent.end"
        // behind it is that of the outer task, because AwaitOther would have gone on to write
        // both.
        return Expect({"parent.after"});
      }),
      "");
}

TEST_F(NestedTask, AnAwaitedTaskEndsWhenItsOwnersObjectIsDeactivated) {
  r->StartTask(r->AwaitOther(other));
  // The component still exists here; being switched off is enough to end its task and let the
  // awaiting one go on.
  other->gameObject()->SetActive(false);
  w.RunFrames(3);
  EXPECT_EQ(j, (Journal{"parent.begin", "other.begin", "parent.after", "parent.end"}));
  EXPECT_EQ(w.tasks.RunningCount(), 0u);
}

TEST_F(NestedTask, AwaitingATaskOfADestroyedComponentDoesNotRunIt) {
  EXPECT_EQ(RunInChild([&] {
              w.Destroy(other->gameObject());
              // The pointer can still be used because no Step has released the object. Child is
              // called but its body never begins, so "other.begin" is missing from the journal.
              r->StartTask(r->AwaitOther(other));
              w.RunFrames(3);
              return Expect({"parent.begin", "parent.after", "parent.end"});
            }),
            "");
}

TEST_F(NestedTask, ATaskStartedOnOneComponentFromAnothersMethodEndsWithEither) {
  EXPECT_EQ(RunInChild([&] {
              // This task has two components to depend on: r, on which it is started, and other,
              // whose method it runs. Destroying other must end it although r lives on.
              r->StartTask(other->Loop());
              w.Destroy(other->gameObject());
              w.RunFrames(3);  // the loop would count on the destroyed component
              if (w.tasks.RunningCount() != 0) return std::string("the task is still running");
              return std::string();
            }),
            "");
}
