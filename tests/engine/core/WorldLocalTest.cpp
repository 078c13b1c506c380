// Each World is one game: its values, its objects and its clock are its own, whichever World
// the thread happens to be working for when a call is made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestComponents.h"
#include "gumdrop/engine/Layers.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/Task.h"
#include "gumdrop/engine/World.h"
#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::engine {
namespace {

using testing::Host;

// Counts live instances: both constructors add one and the destructor takes one off, so a copy
// that is kept or leaked shows up in alive as surely as a fresh object.
struct Counted {
  static inline int alive = 0;
  int value = 7;
  Counted() { ++alive; }
  Counted(const Counted& o) : value(o.value) { ++alive; }
  ~Counted() { --alive; }
};

WorldLocal<int> gScore{5};
WorldLocal<std::string> gName{"none"};
WorldLocal<Counted> gCounted;
WorldLocal<Host*> gHost{nullptr};
WorldLocal<Ref<Host>> gHostRef;

TEST(WorldLocal, EachWorldStartsFromTheDeclaredValueAndKeepsItsOwn) {
  World a;
  World b;
  {
    World::Scope in(a);
    EXPECT_EQ(gScore, 5);
    // The sum traces 5 + 10 + 1 = 16, which is checked again at the end, after b has set its own
    // score to 1. A value shared between the Worlds would read 1 there.
    gScore += 10;
    gName = "a";
    ++gScore;
  }
  {
    World::Scope in(b);
    EXPECT_EQ(gScore, 5);
    EXPECT_EQ(gName.get(), "none");
    gScore = 1;
  }
  World::Scope in(a);
  EXPECT_EQ(gScore, 16);
  EXPECT_EQ(gName.get(), "a");
  EXPECT_EQ(gName->size(), 1u);
}

TEST(WorldLocal, ValuesDieWithTheirWorldAfterItsObjects) {
  // Taken as a baseline, so instances that exist before the World is made do not affect the
  // checks.
  int before = Counted::alive;
  std::vector<std::string> seen;
  // The hook reads the World's value while the World is being torn down. Seeing 9 and not the
  // initial 7 proves that the stored value outlives the objects. The journal is declared outside
  // the inner block because the hook writes to it during ~World.
  struct ReadsOnDestroy : Component {
    GUMDROP_COMPONENT(ReadsOnDestroy)
   public:
    std::vector<std::string>* seen = nullptr;
    void OnDestroy() override { seen->push_back(std::to_string(gCounted->value)); }
  };
  {
    World w;
    gCounted->value = 9;
    EXPECT_EQ(Counted::alive, before + 1);
    w.CreateObject("o")->AddComponent<ReadsOnDestroy>()->seen = &seen;
  }
  EXPECT_EQ(Counted::alive, before);
  EXPECT_EQ(seen, std::vector<std::string>{"9"});
}

TEST(WorldLocal, PointersAndHandlesReadAsThemselves) {
  World w;
  Host* h = w.CreateObject("h")->AddComponent<Host>();
  EXPECT_FALSE(gHost);
  EXPECT_TRUE(gHost == nullptr);
  gHost = h;
  EXPECT_TRUE(gHost == h);
  EXPECT_EQ(gHost->gameObject()->name, "h");
  Host* raw = gHost;
  EXPECT_EQ(raw, h);

  // A Ref tells three states apart: never set, pointing at a live object, and pointing at a
  // destroyed one. The first and last both read as false, and only IsDestroyed() separates them
  // until Reset() returns the handle to the unset state.
  EXPECT_FALSE(gHostRef);
  gHostRef = h;
  EXPECT_EQ(gHostRef.get(), h);
  EXPECT_EQ(gHostRef->gameObject()->name, "h");
  w.Destroy(h->gameObject());
  EXPECT_FALSE(gHostRef);
  EXPECT_TRUE(gHostRef.IsDestroyed());
  gHostRef.Reset();
  EXPECT_FALSE(gHostRef.IsDestroyed());
}

TEST(WorldCurrent, StepAndScopeMakeTheirWorldCurrentAndRestoreTheCallers) {
  World a;
  World b;  // made last: current outside any frame
  EXPECT_EQ(World::CurrentOrNull(), &b);
  World* seenInFrame = nullptr;
  struct Watch : Component {
    GUMDROP_COMPONENT(Watch)
   public:
    World** seen = nullptr;
    void Update() override { *seen = World::CurrentOrNull(); }
  };
  // b is current when a is stepped, so the hook can record &a only if Step itself switches Worlds,
  // and the check after it proves that Step switches back.
  a.CreateObject("w")->AddComponent<Watch>()->seen = &seenInFrame;
  a.Step();
  EXPECT_EQ(seenInFrame, &a);
  EXPECT_EQ(World::CurrentOrNull(), &b);
  {
    World::Scope in(a);
    EXPECT_EQ(World::CurrentOrNull(), &a);
    {
      World::Scope inner(b);
      EXPECT_EQ(World::CurrentOrNull(), &b);
    }
    EXPECT_EQ(World::CurrentOrNull(), &a);
  }
  EXPECT_EQ(World::CurrentOrNull(), &b);
}

TEST(WorldCurrent, DestroyingAWorldOutOfOrderLeavesTheNewestLiveOneCurrent) {
  auto a = std::make_unique<World>();
  auto b = std::make_unique<World>();
  auto c = std::make_unique<World>();
  // Removing the middle World must leave c current. When c then goes, the fallback has to pass
  // over the dead b and land on a.
  b.reset();
  EXPECT_EQ(World::CurrentOrNull(), c.get());
  c.reset();
  EXPECT_EQ(World::CurrentOrNull(), a.get());
  a.reset();
  EXPECT_EQ(World::CurrentOrNull(), nullptr);
}

TEST(WorldRegistry, AHandleOfOneWorldReadsNullInAnother) {
  World a;
  World b;
  Ref<SceneObject> ra(a.CreateObject("in a"));
  Ref<SceneObject> rb(b.CreateObject("in b"));
  // Both are the first object of their World: the same slot and generation.
  EXPECT_EQ(ra.Id().index, rb.Id().index);
  {
    // The two ids share an index, so the slot alone cannot tell the objects apart. A handle must
    // also remember its World and read null while another one is current.
    World::Scope in(a);
    ASSERT_NE(ra.get(), nullptr);
    EXPECT_EQ(ra->name, "in a");
    EXPECT_EQ(rb.get(), nullptr);
  }
  World::Scope in(b);
  EXPECT_EQ(ra.get(), nullptr);
  ASSERT_NE(rb.get(), nullptr);
  EXPECT_EQ(rb->name, "in b");
}

TEST(WorldRegistry, ObjectsMadeThroughAWorldBelongToItWhateverIsCurrent) {
  World a;
  World b;
  // a stays current while everything is made through b, so anything registered with the current
  // World by mistake would appear in a's LiveCount.
  World::Scope in(a);
  SceneObject* o = b.CreateObject("o");
  Host* h = o->AddComponent<Host>();
  SceneObject* clone = b.Instantiate(o);
  EXPECT_EQ(&o->registry(), &b.registry());
  EXPECT_EQ(&h->registry(), &b.registry());
  EXPECT_EQ(&clone->registry(), &b.registry());
  EXPECT_EQ(&clone->GetComponent<Host>()->registry(), &b.registry());
  EXPECT_EQ(a.registry().LiveCount(), 0u);
  // Handles resolve against the current World, so b has to be made current before the Ref can find
  // h.
  World::Scope inB(b);
  EXPECT_TRUE(h->IsAlive());
  EXPECT_EQ(Ref<Host>(h).get(), h);
}

TEST(WorldRegistry, AComponentMadeElsewhereMovesIntoItsObjectsWorld) {
  World a;
  World b;
  World::Scope in(a);
  auto c = std::make_unique<Host>();  // made while a is current
  EXPECT_EQ(&c->registry(), &a.registry());
  // Attach takes ownership and re-registers the component with b. The zero LiveCount for a shows
  // that the old entry is removed and not merely duplicated.
  Host* h = static_cast<Host*>(b.CreateObject("o")->Attach(std::move(c)));
  EXPECT_EQ(&h->registry(), &b.registry());
  EXPECT_EQ(a.registry().LiveCount(), 0u);
}

// The flag is written through a raw pointer when the task resumes, so it must outlive the task.
Task WaitOneSecond(bool* done) {
  co_await Seconds(1.0f);
  *done = true;
}

TEST(WorldClock, ATaskWaitsOnTheClockOfTheWorldThatRunsIt) {
  World a;
  World b;
  b.RunFrames(600);  // b is ten seconds ahead
  bool done = false;
  Host* h = a.CreateObject("h")->AddComponent<Host>();
  {
    World::Scope in(b);  // started while b is current: still a's task, on a's clock
    h->StartTask(WaitOneSecond(&done));
  }
  // At the default 60 frames a second, 59 frames come to about 0.98 s and 61 to about 1.02 s, so
  // the check does not hinge on rounding at frame 60. A deadline taken from b's clock would be
  // near 11 s and would not be reached here.
  a.RunFrames(59);
  EXPECT_FALSE(done);
  a.RunFrames(2);
  EXPECT_TRUE(done);
}

TEST(WorldServices, EachWorldDrawsFromItsOwnGeneratorAndNamesItsOwnLayers) {
  World a;
  World b;
  std::vector<uint32_t> alone;
  {
    World::Scope in(a);
    Random::Shared().Seed(42);
    for (int i = 0; i < 4; ++i) alone.push_back(Random::Shared().NextU32());
    // Seeding again rewinds a to the start of the recorded sequence. The four draws at the end
    // must repeat it even though b seeds and draws in between.
    Random::Shared().Seed(42);
  }
  {
    World::Scope in(b);
    Random::Shared().Seed(7);
    (void)Random::Shared().NextU32();  // b's draws do not move a's sequence
    EXPECT_EQ(Layers::NameToLayer("Items"), 8);
    EXPECT_EQ(SortingLayers::Rank("Front"), 1);
  }
  World::Scope in(a);
  for (uint32_t v : alone) EXPECT_EQ(Random::Shared().NextU32(), v);
  // "Items" took number 8 in b, so "Board" can also get 8 only if a keeps a separate table. The
  // sorting ranks are checked the same way with 1.
  EXPECT_EQ(Layers::NameToLayer("Board"), 8) << "b's layer names are not a's";
  EXPECT_EQ(SortingLayers::Rank("Back"), 1);
}

}  // namespace
}  // namespace gumdrop::engine
