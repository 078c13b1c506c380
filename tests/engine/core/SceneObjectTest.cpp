/*
 * Checks object handles, the object tree, transforms, lookups, messages, scene changes and service
 * stages against a real World. Each test builds its own World, fills it through CreateObject and
 * moves time only with Step or RunFrames. Destroy turns handles null at once but leaves the memory
 * until the frame ends, so the point at which a Step is made matters as much as the values
 * checked. Tests that expect a refusal open a LogCapture before the call and then look for a word
 * in what was logged.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestComponents.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/Service.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;
using gumdrop::engine::testing::Host;
using gumdrop::engine::testing::Recorder;

TEST(Ref, ReadsNullInTheSameFrameTheObjectIsDestroyed) {
  World w;
  SceneObject* o = w.CreateObject("candy");
  Host* h = o->AddComponent<Host>();
  Ref<SceneObject> ro(o);
  Ref<Host> rh(h);
  ASSERT_TRUE(ro);
  ASSERT_TRUE(rh);
  // Both handles are read before the Step, so they cannot owe their null to the memory being
  // released.
  w.Destroy(o);
  EXPECT_FALSE(ro) << "a handle to a destroyed object reads null at once";
  EXPECT_FALSE(rh) << "its components go with it";
  EXPECT_TRUE(ro.IsDestroyed());
  EXPECT_EQ(w.ObjectCount(), 1u) << "memory is released only at the end of the frame";
  w.Step();
  EXPECT_EQ(w.ObjectCount(), 0u);
  EXPECT_FALSE(ro);
}

TEST(Ref, SlotReuseNeverRevivesAnOldHandle) {
  World w;
  SceneObject* a = w.CreateObject("a");
  Ref<SceneObject> old(a);
  // Destroy would hold the object until the end of the frame; the immediate form is needed so that
  // its slot may be free before the loop below makes new objects.
  w.DestroyImmediate(a);
  // New objects may take the freed slot; the old handle's generation no longer matches.
  for (int i = 0; i < 8; ++i) w.CreateObject("b" + std::to_string(i));
  EXPECT_FALSE(old);
}

TEST(Ref, InterfaceHandlesCastThroughTheObject) {
  // Marker is not a Component, so a handle made from a Marker pointer has to find its way back to
  // the object that carries it. The call to Value checks that the pointer handed out is still the
  // Marker part.
  struct Marker {
    virtual ~Marker() = default;
    virtual int Value() const = 0;
  };
  struct Marked : Component, Marker {
    GUMDROP_COMPONENT(Marked)
   public:
    int Value() const override { return 7; }
  };
  World w;
  Marked* m = w.CreateObject("x")->AddComponent<Marked>();
  Ref<Marker> r(static_cast<Marker*>(m));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Value(), 7);
  w.Destroy(m->gameObject());
  EXPECT_FALSE(r);
}

TEST(SceneObject, DestroyingAParentDestroysItsSubtree) {
  World w;
  SceneObject* root = w.CreateObject("root");
  SceneObject* child = w.CreateObject("child", root);
  SceneObject* grandchild = w.CreateObject("grandchild", child);
  SceneObject* keep = w.CreateObject("keep", root);
  // Handles are taken before the destruction because the raw grandchild pointer tells nothing
  // about whether its object is alive.
  Ref<SceneObject> rg(grandchild), rk(keep);
  w.Destroy(child);
  EXPECT_FALSE(rg);
  EXPECT_TRUE(rk);
  EXPECT_EQ(root->Find("child"), nullptr) << "a destroyed child is not found by path";
  w.Step();
  // The child count is read only after the Step, once the destroyed child has been released and
  // unlinked from root.
  EXPECT_EQ(root->transform().childCount(), 1);
  EXPECT_EQ(root->transform().GetChild(0)->gameObject(), keep);
}

TEST(SceneObject, FindWalksChildrenByName) {
  World w;
  SceneObject* canvas = w.CreateObject("Canvas");
  SceneObject* menu = w.CreateObject("Menu", canvas);
  SceneObject* button = w.CreateObject("Play", menu);
  EXPECT_EQ(canvas->Find("Menu/Play"), button);
  EXPECT_EQ(canvas->Find(""), canvas);
  EXPECT_EQ(canvas->Find("Menu/Nope"), nullptr);
  // A path given to an object starts at its children, while one given to the world starts with the
  // name of a root object.
  EXPECT_EQ(w.Find("Canvas/Menu/Play"), button);
  // Play keeps its own switch on here, so the world lookup must mind the state of the parents and
  // not only that of the object it ends at.
  menu->SetActive(false);
  EXPECT_EQ(w.Find("Canvas/Menu/Play"), nullptr) << "world lookup finds active objects only";
}

TEST(Transform, WorldValuesFollowTheParentChain) {
  World w;
  SceneObject* p = w.CreateObject("p");
  SceneObject* c = w.CreateObject("c", p);
  p->transform().localPosition = {10, 0, 0};
  p->transform().localScale = {2, 2, 1};
  p->transform().localRotation = Quat::Euler(0, 0, 90);
  c->transform().localPosition = {1, 0, 0};
  // The point (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and moved by the parent's (10,
  // 0, 0), which gives (10, 2, 0).
  Vec3 wp = c->transform().position();
  EXPECT_NEAR(wp.x, 10, 1e-5);
  EXPECT_NEAR(wp.y, 2, 1e-5) << "scaled by 2 then turned 90 degrees";
  // The same steps backwards: (10, 4, 0) less the parent's position is (0, 4, 0), turned back it
  // is (4, 0, 0), and divided by the scale of 2 it is (2, 0, 0).
  c->transform().SetPosition({10, 4, 0});
  EXPECT_NEAR(c->transform().localPosition->x, 2, 1e-5);
  EXPECT_NEAR(c->transform().localPosition->y, 0, 1e-5);
  EXPECT_NEAR(c->transform().lossyScale().x, 2, 1e-6);

  // Reparenting keeps the world position by default.
  SceneObject* q = w.CreateObject("q");
  q->transform().localPosition = {-5, -5, 0};
  // With q at (-5, -5, 0), c's local position has to become about (15, 9, 0) for its world
  // position to stay at (10, 4, 0).
  c->transform().SetParent(&q->transform());
  Vec3 after = c->transform().position();
  EXPECT_NEAR(after.x, 10, 1e-4);
  EXPECT_NEAR(after.y, 4, 1e-4);
}

namespace {
// The world values worked out from the local ones up the chain, nothing kept.
Vec3 WalkPoint(const Transform* t, Vec3 p) {
  // Each round takes p from the space of t into that of its parent: scale, then turn, then move. A
  // null t returns p as it is, which is the right answer for the position of a root object.
  for (; t; t = t->parent())
    p = t->localPosition.get() + t->localRotation->Rotate(Vec3::Scale(t->localScale, p));
  return p;
}
// The parent's rotation stands on the left, so the object's own turn is applied first.
Quat WalkRotation(const Transform* t) {
  return t->parent() ? WalkRotation(t->parent()) * t->localRotation : t->localRotation.get();
}
Vec3 WalkScale(const Transform* t) {
  Vec3 s = t->localScale;
  // Rounding depends on how a product is grouped, so going from the object upwards is part of what
  // the exact comparison below relies on.
  for (const Transform* p = t->parent(); p; p = p->parent()) s = Vec3::Scale(s, p->localScale);
  return s;
}
}  // namespace

// Every world value read after a change of the object, of any parent, or of its parent itself is
// the one worked out from the local values, to the bit: kept values never outlive a change.
TEST(Transform, KeptWorldValuesFollowEveryChangeOfTheObjectOrAParent) {
  World w;
  // The fixed seed gives the same tree and the same changes in every run, so the step number in a
  // failure can be reproduced.
  Random rng(7);
  auto pick = [&](float lo, float hi) { return rng.Range(lo, hi); };
  std::vector<SceneObject*> all;
  for (int i = 0; i < 24; ++i) {
    // The first three objects are roots. Later ones pick a parent among the i objects already
    // made, which needs the upper bound of Range to be exclusive.
    SceneObject* parent = i < 3 ? nullptr : all[static_cast<size_t>(rng.Range(0, i))];
    SceneObject* o = w.CreateObject("part", parent);
    o->transform().localPosition = {pick(-3, 3), pick(-3, 3), pick(-1, 1)};
    o->transform().localRotation = Quat::Euler(0, 0, pick(-180, 180));
    o->transform().localScale = {pick(0.3f, 2), pick(0.3f, 2), 1};
    all.push_back(o);
  }
  auto any = [&] { return all[static_cast<size_t>(rng.Range(0, static_cast<int>(all.size())))]; };
  const Vec3 offset{0.25f, -0.5f, 0};
  // A failed ASSERT leaves only this lambda, so the steps after it still run and may report more
  // failures.
  auto checkAll = [&](int step) {
    for (SceneObject* o : all) {
      const Transform& t = o->transform();
      // The local position is a point in the parent's space, so the walk starts at the parent;
      // TransformPoint takes a point in the object's own space, so its walk starts at the object.
      ASSERT_EQ(t.position(), WalkPoint(t.parent(), t.localPosition)) << "step " << step;
      ASSERT_EQ(t.TransformPoint(offset), WalkPoint(&t, offset)) << "step " << step;
      ASSERT_EQ(t.TransformPoint({}), WalkPoint(&t, {})) << "step " << step;
      ASSERT_EQ(t.rotation(), WalkRotation(&t)) << "step " << step;
      ASSERT_EQ(t.lossyScale(), WalkScale(&t)) << "step " << step;
    }
  };
  // Besides checking the fresh tree, this reads every world value once, so that the first change
  // already meets values that were kept.
  checkAll(-1);
  for (int step = 0; step < 300; ++step) {
    Transform& t = any()->transform();
    // Range gives 0 to 7 here, and 7 falls to the default case.
    switch (rng.Range(0, 8)) {
      case 0:
        t.localPosition = {pick(-3, 3), pick(-3, 3), pick(-1, 1)};
        break;
      case 1:
        // Changes the position in place, a different way into the field from the plain assignment
        // in case 0.
        t.localPosition += Vec3{pick(-0.1f, 0.1f), 0, 0};
        break;
      case 2:
        t.localRotation = Quat::Euler(0, 0, pick(-180, 180));
        break;
      case 3:
        t.localScale = {pick(0.3f, 2), pick(0.3f, 2), 1};
        break;
      case 4:
        t.SetPosition({pick(-5, 5), pick(-5, 5), 0});
        break;
      case 5:
        t.SetRotation(Quat::Euler(0, 0, pick(-90, 90)));
        break;
      case 6: {
        // To another parent (refused when it would make a cycle), or to the top.
        SceneObject* p = rng.Range(0, 4) == 0 ? nullptr : any();
        // The second argument is drawn at random, so moves that keep the world position and moves
        // that do not are both run.
        t.SetParent(p ? &p->transform() : nullptr, rng.Range(0, 2) == 0);
        break;
      }
      default:
        t.localPosition = t.localPosition.get();  // the same bits: nothing changes
        break;
    }
    // All objects are compared, not just the changed one, because a change has to reach everything
    // below it.
    checkAll(step);
  }
}

TEST(Transform, ACycleIsRefused) {
  World w;
  SceneObject* a = w.CreateObject("a");
  SceneObject* b = w.CreateObject("b", a);
  LogCapture log;
  // Here b is already a child of a, so accepting the move would close the parent chain into a ring
  // and a walk up it would never end.
  a->transform().SetParent(&b->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_TRUE(log.Contains("descendant"));
}

TEST(SceneObject, SendMessageReachesNamedHandlers) {
  struct Bridge : Component {
    GUMDROP_COMPONENT(Bridge)
   public:
    std::string got;
    bool OnMessage(std::string_view m, const std::string& arg) override {
      // Returning false says the message was not handled; with no taker, SendMessage itself
      // returns false and logs the name.
      if (m != "OnLoginSuccess") return false;
      got = arg;
      return true;
    }
  };
  World w;
  SceneObject* o = w.CreateObject("ChannelSDK");
  Bridge* b = o->AddComponent<Bridge>();
  EXPECT_TRUE(o->SendMessage("OnLoginSuccess", "{\"id\":1}"));
  EXPECT_EQ(b->got, "{\"id\":1}");
  LogCapture log;
  EXPECT_FALSE(o->SendMessage("OnNothing"));
  EXPECT_TRUE(log.Contains("OnNothing"));
}

TEST(World, FindObjectsOfTypeSkipsInactiveUnlessAsked) {
  World w;
  auto* a = w.CreateObject("a")->AddComponent<Host>();
  auto* b = w.CreateObject("b")->AddComponent<Host>();
  b->gameObject()->SetActive(false);
  auto live = w.FindObjectsOfType<Host>();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0], a);
  EXPECT_EQ(w.FindObjectsOfType<Host>(true).size(), 2u);
  EXPECT_EQ(w.FindObjectOfType<Host>(), a);
}

TEST(World, DelayedDestroyWaitsGameTime) {
  World w;
  SceneObject* fx = w.CreateObject("Replace");
  Ref<SceneObject> r(fx);
  w.Destroy(fx, 1.0f);
  // At 60 frames a second, 59 frames make about 0.98 s and 61 make about 1.02 s. The frame nearest
  // to the full second is left open, as rounding may tip it either way.
  w.RunFrames(59);
  EXPECT_TRUE(r);
  w.RunFrames(2);
  EXPECT_FALSE(r);
}

TEST(World, ScenesChangeAtTheEndOfTheFrameAndSurvivorsStay) {
  World w;
  // The builders write their names here, which shows both the order of the scenes and that each
  // was built once.
  std::vector<std::string> built;
  w.RegisterScene("main", [&](World& world) {
    built.push_back("main");
    world.CreateObject("StartScreen");
  });
  w.RegisterScene("game", [&](World& world) {
    built.push_back("game");
    world.CreateObject("LevelManager");
  });
  ASSERT_TRUE(w.LoadSceneImmediate("main"));
  SceneObject* keeper = w.CreateObject("ServerTime");
  // Must be set before the scene changes, since it is what carries the object over.
  keeper->dontDestroyOnLoad = true;
  Ref<SceneObject> start(w.Find("StartScreen"));
  ASSERT_TRUE(start);
  // True only means that the scene is known and the change is accepted; its builder runs inside
  // the Step below.
  EXPECT_TRUE(w.LoadScene("game"));
  EXPECT_TRUE(start) << "nothing changes before the frame ends";
  w.Step();
  EXPECT_FALSE(start);
  EXPECT_NE(w.Find("LevelManager"), nullptr);
  EXPECT_NE(w.Find("ServerTime"), nullptr);
  EXPECT_EQ(w.ActiveSceneName(), "game");
  EXPECT_EQ(built, (std::vector<std::string>{"main", "game"}));

  LogCapture log;
  EXPECT_FALSE(w.LoadScene("nowhere"));
  EXPECT_TRUE(log.Contains("nowhere"));
}

namespace {
struct LateService : WorldService {
  int steps = 0;
  void AfterTasks(World&) override { ++steps; }
};
struct MakerService : WorldService {
  void AfterTasks(World& w) override {
    // Making services while the stage walks its list must not disturb the walk.
    for (int i = 0; i < 3; ++i) w.Service<LateService>();
  }
};
}  // namespace

TEST(World, AServiceMadeDuringAStageJoinsAfterIt) {
  World w;
  // Made before the first Step, so it is already in the list that the stage walks.
  w.Service<MakerService>();
  w.Step();
  LateService* late = w.FindService<LateService>();
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->steps, 0) << "not stepped in the stage that made it";
  // The maker asks for the service three more times in this frame, yet the count must rise by just
  // one.
  w.Step();
  EXPECT_EQ(late->steps, 1);
}

// Active in the hierarchy is kept, not walked up for: it must follow every change that makes
// it, on the object and on everything under it.
TEST(SceneObject, ActiveInHierarchyFollowsEveryChangeAboveAndBelow) {
  World w;
  SceneObject* field = w.CreateObject("field");
  SceneObject* row = w.CreateObject("row", field);
  SceneObject* candy = w.CreateObject("candy", row);
  SceneObject* off = w.CreateObject("off", row);
  off->SetActive(false);
  // Its own switch is on, so it reads inactive only because of the parent it was made under.
  SceneObject* under = w.CreateObject("under", off);
  SceneObject* other = w.CreateObject("other");
  auto active = [&] {
    return std::vector<bool>{field->activeInHierarchy(), row->activeInHierarchy(),
                             candy->activeInHierarchy(), off->activeInHierarchy(),
                             under->activeInHierarchy(), other->activeInHierarchy()};
  };
  using V = std::vector<bool>;
  EXPECT_EQ(active(), (V{true, true, true, false, false, true})) << "made";
  field->SetActive(false);
  EXPECT_EQ(active(), (V{false, false, false, false, false, true})) << "the root off";
  // Nothing visible changes yet, but the switch has to be remembered: off and under turn active
  // only when the root comes on again below.
  off->SetActive(true);
  EXPECT_EQ(active(), (V{false, false, false, false, false, true})) << "on under an off root";
  field->SetActive(true);
  EXPECT_EQ(active(), (V{true, true, true, true, true, true})) << "the root on again";
  other->SetActive(false);
  // The whole branch moves with row, so candy, off and under must change too although none of them
  // was touched.
  row->transform().SetParent(&other->transform());
  EXPECT_EQ(active(), (V{true, false, false, false, false, false})) << "moved under an off one";
  candy->transform().SetParent(&field->transform());
  EXPECT_EQ(active(), (V{true, false, true, false, false, false})) << "moved out of it";
  SceneObject* made = w.CreateObject("made", row);
  EXPECT_FALSE(made->activeInHierarchy()) << "made under an off object";
  off->SetActive(false);
  // The source row is inactive under other, so the copy must take its state from its new parent
  // and from its own switches, not from the kept value of the source.
  SceneObject* clone = w.Instantiate(row, field);
  EXPECT_TRUE(clone->activeInHierarchy()) << "a copy placed under an active parent";
  EXPECT_TRUE(clone->Find("made")->activeInHierarchy());
  EXPECT_FALSE(clone->Find("off")->activeInHierarchy()) << "a part switched off stays off";
  SceneObject* tpl = w.CreateTemplate("template");
  SceneObject* part = w.CreateObject("part", tpl);
  EXPECT_FALSE(tpl->activeInHierarchy());
  EXPECT_FALSE(part->activeInHierarchy()) << "a template never runs";
  SceneObject* live = w.Instantiate(tpl, Vec3{}, Quat{}, field);
  EXPECT_TRUE(live->activeInHierarchy());
  EXPECT_TRUE(live->Find("part")->activeInHierarchy());
}
