#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestComponents.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;
using gumdrop::engine::testing::Recorder;

using Journal = std::vector<std::string>;

TEST(Lifecycle, HooksRunInOrderAndStartPrecedesTheFirstUpdate) {
  Journal j;  // outlives the World, whose tear-down still reports hooks
  World w;
  SceneObject* o = w.CreateObject("o");
  o->AddComponent<Recorder>(&j, "a");
  EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable"})) << "Awake and OnEnable run on creation";
  w.Step();
  w.Step();
  EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
  j.clear();
  w.Destroy(o);
  EXPECT_TRUE(j.empty()) << "hooks of a destroyed object run when it is released";
  w.Step();
  EXPECT_EQ(j, (Journal{"a.OnDisable", "a.OnDestroy"}));
}

TEST(Lifecycle, ComponentsUpdateInCreationOrder) {
  Journal j;  // outlives the World, whose tear-down still reports hooks
  World w;
  SceneObject* second = w.CreateObject("second");
  SceneObject* first = w.CreateObject("first");
  second->AddComponent<Recorder>(&j, "b");
  first->AddComponent<Recorder>(&j, "a");
  j.clear();
  w.Step();
  EXPECT_EQ(j, (Journal{"b.Start", "b.Update", "a.Start", "a.Update"}));
}

TEST(Lifecycle, InactiveObjectsAwakeOnFirstActivationOnly) {
  Journal j;  // outlives the World, whose tear-down still reports hooks
  World w;
  SceneObject* o = w.CreateObject("pooled");
  o->SetActive(false);
  Recorder* r = o->AddComponent<Recorder>(&j, "p");
  EXPECT_TRUE(j.empty());
  w.Step();
  EXPECT_EQ(r->updates, 0);
  o->SetActive(true);
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_EQ(j, (Journal{"p.Awake", "p.OnEnable", "p.OnDisable", "p.OnEnable"}));
}

TEST(Lifecycle, DeactivatingAParentDisablesTheSubtreeAndKeepsChildFlags) {
  Journal j;  // outlives the World, whose tear-down still reports hooks
  World w;
  SceneObject* p = w.CreateObject("p");
  SceneObject* c = w.CreateObject("c", p);
  SceneObject* off = w.CreateObject("off", p);
  c->AddComponent<Recorder>(&j, "c");
  off->SetActive(false);
  off->AddComponent<Recorder>(&j, "off");
  j.clear();
  p->SetActive(false);
  EXPECT_EQ(j, (Journal{"c.OnDisable"}));
  EXPECT_TRUE(c->activeSelf());
  EXPECT_FALSE(c->activeInHierarchy());
  j.clear();
  p->SetActive(true);
  EXPECT_EQ(j, (Journal{"c.OnEnable"})) << "a child switched off itself stays off";
}

TEST(Lifecycle, DisabledComponentGetsNoUpdate) {
  Journal j;  // outlives the World, whose tear-down still reports hooks
  World w;
  Recorder* r = w.CreateObject("o")->AddComponent<Recorder>(&j, "r");
  r->SetEnabled(false);
  w.RunFrames(3);
  EXPECT_EQ(r->updates, 0);
  r->SetEnabled(true);
  w.Step();
  EXPECT_EQ(r->updates, 1);
}

TEST(Lifecycle, ComponentsAddedDuringUpdateStartNextFrame) {
  struct Spawner : Component {
    GUMDROP_COMPONENT(Spawner)
   public:
    Journal* j = nullptr;
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      gameObject()->world()->CreateObject("new")->AddComponent<Recorder>(j, "n");
    }
  };
  Journal j;  // outlives the World, whose tear-down still reports hooks
  World w;
  auto* s = w.CreateObject("s")->AddComponent<Spawner>();
  s->j = &j;
  w.Step();
  EXPECT_EQ(j, (Journal{"n.Awake", "n.OnEnable"}));
  w.Step();
  EXPECT_EQ(j, (Journal{"n.Awake", "n.OnEnable", "n.Start", "n.Update"}));
}

TEST(Clock, PhysicsStepsFollowTheAccumulatorAndTimeScale) {
  World w;
  Recorder* r = w.CreateObject("o")->AddComponent<Recorder>();
  w.RunFrames(3);  // 0.05 s: two 0.02 s steps, 0.01 s left over
  EXPECT_EQ(r->fixedUpdates, 2);
  w.Step();  // 0.0667 s in all: three steps
  EXPECT_EQ(r->fixedUpdates, 3);
  w.clock.timeScale = 0;
  w.RunFrames(10);
  EXPECT_EQ(r->fixedUpdates, 3) << "no physics while time stands still";
  EXPECT_NEAR(w.clock.unscaledTime, 14.0 / 60.0, 1e-6);
  EXPECT_NEAR(w.clock.time, 4.0 / 60.0, 1e-6);
}

TEST(Clock, ALongStallIsCappedForScaledTime) {
  World w;
  w.Step(5.0f);
  EXPECT_NEAR(w.clock.deltaTime, w.clock.maximumDeltaTime, 1e-6);
  EXPECT_NEAR(w.clock.unscaledTime, 5.0, 1e-9);
}

TEST(Lifecycle, StartRunsInTheUpdateStageEvenWhenAPhysicsStepIsDue) {
  struct Probe : Component {
    GUMDROP_COMPONENT(Probe)
   public:
    Journal* j = nullptr;

   protected:
    void Start() override {
      j->push_back(World::Current().clock.inFixedStep ? "Start in the physics stage" : "Start");
    }
    void FixedUpdate() override { j->push_back("FixedUpdate"); }
    void Update() override { j->push_back("Update"); }
  };
  Journal j;
  World w;
  w.CreateObject("o")->AddComponent<Probe>()->j = &j;
  w.Step(0.05f);  // two physics steps are due before the Update stage of this first frame
  EXPECT_EQ(j, (Journal{"Start", "Update"})) << "no FixedUpdate before Start";
  w.Step(0.02f);
  EXPECT_EQ(j, (Journal{"Start", "Update", "FixedUpdate", "Update"}));
}

TEST(Clock, AFrameLengthThatIsNotAFiniteNumberOfZeroOrMoreCountsAsZero) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  for (float bad : {std::nanf(""), kInf, -kInf, -0.5f}) {
    LogCapture log;
    World w;
    w.Step(0.03f);
    w.Step(bad);
    EXPECT_EQ(w.clock.deltaTime, 0.0f) << bad;
    EXPECT_EQ(w.clock.unscaledDeltaTime, 0.0f) << bad;
    w.Step(bad);
    w.Step(0.03f);
    EXPECT_NEAR(w.clock.time, 0.06, 1e-6) << bad;
    EXPECT_NEAR(w.clock.unscaledTime, 0.06, 1e-6) << bad;
    EXPECT_EQ(w.FixedStepCount(), 3u) << bad;
    EXPECT_EQ(w.clock.frameCount, 4u) << bad;
    EXPECT_EQ(log.Count("frame length"), 1) << bad << ": logged once";
  }
}

// The frame walks only the components that have an Update (or a FixedUpdate): one without gets
// its Start all the same, and one with only a FixedUpdate gets every physics step.
TEST(Lifecycle, ComponentsWithoutAnUpdateStillStartAndFixedStepsStillCome) {
  struct StartOnly : Component {
    GUMDROP_COMPONENT(StartOnly)
   public:
    int starts = 0;
    void Start() override { ++starts; }
  };
  struct FixedOnly : Component {
    GUMDROP_COMPONENT(FixedOnly)
   public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
  };
  Journal j;  // outlives the World, whose tear-down still reports hooks
  World w;
  SceneObject* o = w.CreateObject("o");
  auto* s = o->AddComponent<StartOnly>();
  auto* f = o->AddComponent<FixedOnly>();
  auto* r = o->AddComponent<Recorder>(&j, "r");
  w.RunFrames(30);  // half a second of physics steps, none due before the first Start
  const int steps = static_cast<int>(w.FixedStepCount());
  EXPECT_GE(steps, 24);
  EXPECT_EQ(s->starts, 1);
  EXPECT_EQ(f->steps, steps) << "every physics step after its Start";
  EXPECT_EQ(r->updates, 30);
  EXPECT_EQ(r->fixedUpdates, steps);
  // Off and on again: the walks still reach what is left in them.
  o->SetActive(false);
  w.RunFrames(3);
  o->SetActive(true);
  w.RunFrames(3);
  EXPECT_EQ(s->starts, 1);
  EXPECT_EQ(r->updates, 33);
  EXPECT_GT(f->steps, steps);
}

// A sleeping object's components get no Update nor FixedUpdate, and no hook either way; its
// tasks go on. Waking it, or switching it off and on (as the pool does), brings it back.
TEST(Lifecycle, ASleepingObjectIsSkippedByTheFrameUntilItWakes) {
  Journal j;  // outlives the World, whose tear-down still reports hooks
  World w;
  SceneObject* item = w.CreateObject("item");
  SceneObject* child = w.CreateObject("sprite", item);
  Recorder* r = item->AddComponent<Recorder>(&j, "item");
  Recorder* rc = child->AddComponent<Recorder>(&j, "sprite");
  int ticks = 0;
  struct Ticker : Component {
    GUMDROP_COMPONENT(Ticker)
   public:
    Task Tick(int* n) {
      for (;;) {
        co_await NextFrame{};
        ++*n;
      }
    }
  };
  auto* t = item->AddComponent<Ticker>();
  t->StartTask(t->Tick(&ticks));
  w.RunFrames(2);
  const int ticksAwake = ticks;
  const int fixedAwake = r->fixedUpdates;
  j.clear();
  item->SetSleeping(true);
  EXPECT_TRUE(child->sleeping()) << "the subtree sleeps with it";
  w.RunFrames(10);
  EXPECT_EQ(r->updates, 2);
  EXPECT_EQ(rc->updates, 2);
  EXPECT_EQ(r->fixedUpdates, fixedAwake);
  EXPECT_TRUE(j.empty()) << "no hook runs for going to sleep";
  EXPECT_EQ(ticks, ticksAwake + 10) << "its tasks go on";
  item->SetSleeping(false);
  w.Step();
  EXPECT_EQ(r->updates, 3);
  EXPECT_EQ(rc->updates, 3);
  item->SetSleeping(true);
  item->SetActive(false);
  item->SetActive(true);
  EXPECT_FALSE(item->sleeping()) << "an object put away comes back awake";
  EXPECT_FALSE(child->sleeping());
  w.Step();
  EXPECT_EQ(r->updates, 4);
  // A component added to a sleeping object sleeps with it.
  item->SetSleeping(true);
  Recorder* late = item->AddComponent<Recorder>(&j, "late");
  w.RunFrames(2);
  EXPECT_EQ(late->updates, 0);
}
