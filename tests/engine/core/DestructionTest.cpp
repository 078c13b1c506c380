// Destruction: what joins a dying subtree, the order objects are destroyed in, and releases that
// happen only at the end of the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "InChild.h"
#include "TestComponents.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;
using gumdrop::engine::testing::Recorder;
using gumdrop::engine::testing::RunInChild;

namespace {

using Journal = std::vector<std::string>;

int Count(const Journal& j, const std::string& entry) {
  return static_cast<int>(std::count(j.begin(), j.end(), entry));
}

// The three ways an object comes to sit under another one.
enum class Join { Create, Clone, Reparent };
const char* Name(Join j) {
  switch (j) {
    case Join::Create:
      return "created under";
    case Join::Clone:
      return "cloned under";
    case Join::Reparent:
      return "moved under";
  }
  return "?";
}

// What a test needs to put an effect under a dying object.
struct Effects {
  World* world = nullptr;
  Journal* journal = nullptr;
  SceneObject* effectTemplate = nullptr;  // for Join::Clone
  Ref<SceneObject> spare;                 // a live root object, for Join::Reparent
  Ref<SceneObject> joined;                // what was put under the dying object

  void PutUnder(SceneObject* parent, Join how) {
    SceneObject* fx = nullptr;
    switch (how) {
      case Join::Create:
        fx = world->CreateObject("fx", parent);
        fx->AddComponent<Recorder>(journal, "fx");
        break;
      case Join::Clone:
        fx = world->Instantiate(effectTemplate, parent);
        break;
      case Join::Reparent:
        fx = spare.get();
        fx->transform().SetParent(&parent->transform());
        break;
    }
    // Read through the handle later: a pointer into freed memory would go unnoticed otherwise.
    joined = Ref<SceneObject>(fx);
  }
};

// Puts an effect under its own object when that object is released: the "attach an effect to
// the dying item" pattern.
class EffectOnDestroy : public Component {
  GUMDROP_COMPONENT(EffectOnDestroy)
 public:
  Effects* effects = nullptr;
  Join how = Join::Create;

 protected:
  void OnDestroy() override { effects->PutUnder(gameObject(), how); }
};

// Builds the scene: a dying item with a child, an effect template and a spare object. Returns ""
// when every check held.
std::string JoinDyingSubtree(Join how, bool fromOnDestroy) {
  Journal j;
  World w;
  Effects fx;
  fx.world = &w;
  fx.journal = &j;
  fx.effectTemplate = w.CreateTemplate("Effect");
  fx.effectTemplate->AddComponent<Recorder>(&j, "fx");
  SceneObject* spare = w.CreateObject("spare");
  spare->AddComponent<Recorder>(&j, "fx");
  fx.spare = spare;
  SceneObject* item = w.CreateObject("item");
  item->transform().localPosition = {2, 3, 0};
  w.CreateObject("sprite", item);
  if (fromOnDestroy) {
    auto* e = item->AddComponent<EffectOnDestroy>();
    e->effects = &fx;
    e->how = how;
  }
  w.Step();
  const size_t before = w.ObjectCount();
  w.Destroy(item);
  if (!fromOnDestroy) {
    fx.PutUnder(item, how);
    if (fx.joined) return "a handle to an object put under a destroyed object still reads alive";
  }
  w.Step();
  if (fx.joined) {
    // Would read the freed parent through the parent pointer.
    Vec3 p = fx.joined->transform().position();
    return "the object put under the dying item outlived it (at " + std::to_string(p.x) + ")";
  }
  if (Count(j, "fx.OnDestroy") != 1)
    return "the joined object's OnDestroy ran " + std::to_string(Count(j, "fx.OnDestroy")) +
           " times";
  // The item, its child and what joined it are gone; the spare was what joined when moved.
  const size_t expected = before - 2 - (how == Join::Reparent ? 1 : 0);
  if (w.ObjectCount() != expected)
    return "objects left: " + std::to_string(w.ObjectCount()) + ", expected " +
           std::to_string(expected);
  w.RunFrames(2);
  return "";
}

}  // namespace

TEST(DyingSubtree, WhatJoinsADyingObjectDiesWithIt) {
  for (Join how : {Join::Create, Join::Clone, Join::Reparent})
    for (bool fromOnDestroy : {false, true})
      EXPECT_EQ(RunInChild([&] { return JoinDyingSubtree(how, fromOnDestroy); }), "")
          << Name(how) << " a dying object" << (fromOnDestroy ? ", from its OnDestroy" : "");
}

TEST(DyingSubtree, AChildCreatedUnderADyingGrandchildDiesToo) {
  EXPECT_EQ(RunInChild([] {
              World w;
              SceneObject* root = w.CreateObject("root");
              SceneObject* mid = w.CreateObject("mid", root);
              w.Destroy(root);
              Ref<SceneObject> late(w.CreateObject("late", mid));
              w.CreateObject("later", late.get() ? late.get() : mid);
              w.Step();
              return w.ObjectCount() == 0 ? std::string()
                                          : std::to_string(w.ObjectCount()) + " objects left";
            }),
            "");
}

namespace {

// Destroys what it is told to in its OnDestroy.
class DestroyOnDestroy : public Component {
  GUMDROP_COMPONENT(DestroyOnDestroy)
 public:
  SceneObject* target = nullptr;

 protected:
  void OnDestroy() override {
    if (target) gameObject()->world()->Destroy(target);
  }
};

}  // namespace

TEST(DestructionOrder, EveryOnceOnlyHookRunsOnceWhateverTheOrder) {
  // Each case destroys some of parent > child > grandchild (and the child's component) in one
  // frame, in the order given.
  enum What { Parent, Child, Grandchild, ChildComponent, ParentNow };
  struct Case {
    const char* name;
    std::vector<What> order;
  };
  const std::vector<Case> cases = {
      {"child, then parent", {Child, Parent}},
      {"parent, then child", {Parent, Child}},
      {"grandchild, child, parent", {Grandchild, Child, Parent}},
      {"grandchild, then parent", {Grandchild, Parent}},
      {"the child's component, then its object", {ChildComponent, Child}},
      {"the child's object, then its component", {Child, ChildComponent}},
      {"the child's component, then the parent", {ChildComponent, Parent}},
      {"child, then parent at once", {Child, ParentNow}},
      {"the child's component, then the parent at once", {ChildComponent, ParentNow}},
  };
  for (const Case& c : cases) {
    Journal j;
    {
      World w;
      SceneObject* parent = w.CreateObject("parent");
      parent->AddComponent<Recorder>(&j, "p");
      SceneObject* child = w.CreateObject("child", parent);
      Recorder* childRecorder = child->AddComponent<Recorder>(&j, "c");
      SceneObject* grandchild = w.CreateObject("grandchild", child);
      grandchild->AddComponent<Recorder>(&j, "g");
      w.Step();
      j.clear();
      for (What what : c.order) switch (what) {
          case Parent:
            w.Destroy(parent);
            break;
          case Child:
            w.Destroy(child);
            break;
          case Grandchild:
            w.Destroy(grandchild);
            break;
          case ChildComponent:
            w.Destroy(childRecorder);
            break;
          case ParentNow:
            w.DestroyImmediate(parent);
            break;
        }
      w.Step();
      const bool parentGoes = std::find(c.order.begin(), c.order.end(), Parent) != c.order.end() ||
                              std::find(c.order.begin(), c.order.end(), ParentNow) != c.order.end();
      EXPECT_EQ(w.ObjectCount(), parentGoes ? 0u : 1u) << c.name;
    }  // the World's end releases what is left
    for (const char* who : {"p", "c", "g"}) {
      EXPECT_EQ(Count(j, std::string(who) + ".OnDestroy"), 1) << c.name << ": " << who;
      EXPECT_EQ(Count(j, std::string(who) + ".OnDisable"), 1) << c.name << ": " << who;
    }
    std::erase(j, "p.Update");  // the parent updates on while it lives
    EXPECT_EQ(j.size(), 6u) << c.name << ": no other hook runs";
  }
}

TEST(DestructionOrder, AParentDestroyedFromItsChildsOnDestroyStillReleasesEachOnce) {
  EXPECT_EQ(RunInChild([] {
              Journal j;
              {
                World w;
                SceneObject* parent = w.CreateObject("parent");
                parent->AddComponent<Recorder>(&j, "p");
                SceneObject* child = w.CreateObject("child", parent);
                child->AddComponent<Recorder>(&j, "c");
                child->AddComponent<DestroyOnDestroy>()->target = parent;
                w.Step();
                j.clear();
                w.Destroy(child);
                w.Step();
                if (w.ObjectCount() != 0) return std::string("objects are left");
              }
              if (Count(j, "c.OnDestroy") != 1 || Count(j, "p.OnDestroy") != 1)
                return "OnDestroy ran " + std::to_string(Count(j, "c.OnDestroy")) +
                       " times on the child and " + std::to_string(Count(j, "p.OnDestroy")) +
                       " on the parent";
              return std::string();
            }),
            "");
}

namespace {

// Loads a template the first time it is needed, as an explosion or a booster effect does.
class LazyLoader : public Component {
  GUMDROP_COMPONENT(LazyLoader)
 public:
  Journal* j = nullptr;
  std::string path;
  bool onUpdate = true;
  SceneObject* loaded = nullptr;

 protected:
  void Update() override {
    j->push_back("loader.Update");
    if (onUpdate && !loaded) loaded = Resources::LoadTemplate(path);
  }
  void OnDestroy() override {
    j->push_back("loader.OnDestroy");
    if (!onUpdate && !loaded) {
      loaded = Resources::LoadTemplate(path);
      // Still this component's own memory, read after the load.
      j->push_back(loaded ? "loaded" : "not loaded");
    }
  }
};

// Destroys its target in its Update.
class Killer : public Component {
  GUMDROP_COMPONENT(Killer)
 public:
  Journal* j = nullptr;
  SceneObject* target = nullptr;

 protected:
  void Update() override {
    j->push_back("killer.Update");
    if (target) gameObject()->world()->Destroy(target);
    target = nullptr;
  }
};

struct MidFrameLoad : ::testing::Test {
  std::filesystem::path root;
  void SetUp() override {
    root = std::filesystem::temp_directory_path() /
           ("gumdrop-midframe-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Effects");
    std::ofstream(root / "manifest.json") << "{}";
    // A nested template, so the loader makes and drops scratch copies of both.
    std::ofstream(root / "Effects" / "Spark.json") << R"({"name": "Spark"})";
    std::ofstream(root / "Effects" / "Boom.json")
        << R"({"name": "Boom", "children": [{"template": "Effects/Spark", "name": "spark"}]})";
    Resources::SetDataRoot(root);
  }
  void TearDown() override {
    Resources::SetDataRoot(GUMDROP_TEST_DATA_DIR);
    std::filesystem::remove_all(root);
  }
};

}  // namespace

TEST_F(MidFrameLoad, AFirstLoadDuringUpdateReleasesNothingBeforeTheEndOfTheFrame) {
  Journal j;
  World w;
  SceneObject* victim = w.CreateObject("victim");
  victim->AddComponent<Recorder>(&j, "victim");
  auto* killer = w.CreateObject("killer")->AddComponent<Killer>();
  killer->j = &j;
  auto* loader = w.CreateObject("loader")->AddComponent<LazyLoader>();
  loader->j = &j;
  loader->path = "Effects/Boom";
  std::vector<Recorder*> later;
  for (int i = 0; i < 4; ++i)
    later.push_back(w.CreateObject("later" + std::to_string(i))->AddComponent<Recorder>(&j, "l"));
  loader->onUpdate = false;
  w.Step();  // every Start runs
  j.clear();
  killer->target = victim;
  loader->onUpdate = true;
  w.Step();
  ASSERT_NE(loader->loaded, nullptr) << "the template did not load";
  EXPECT_EQ(loader->loaded->transform().childCount(), 1);
  const Journal expected = {"victim.Update", "killer.Update",    "loader.Update",
                            "l.Update",      "l.Update",         "l.Update",
                            "l.Update",      "victim.OnDisable", "victim.OnDestroy"};
  EXPECT_EQ(j, expected) << "releases run at the end of the frame, after every Update";
  for (Recorder* r : later) EXPECT_EQ(r->updates, 2) << "each component updates once a frame";
}

TEST_F(MidFrameLoad, AFirstLoadFromOnDestroyTouchesNoFreedMemory) {
  EXPECT_EQ(RunInChild([] {
              Journal j;
              World w;
              // Destroyed in the same frame as the loader, released in the same batch.
              std::vector<SceneObject*> others;
              for (int i = 0; i < 3; ++i) {
                others.push_back(w.CreateObject("other" + std::to_string(i)));
                others.back()->AddComponent<Recorder>(&j, "other");
              }
              SceneObject* host = w.CreateObject("host");
              auto* loader = host->AddComponent<LazyLoader>();
              loader->j = &j;
              loader->path = "Effects/Boom";
              loader->onUpdate = false;
              for (int i = 0; i < 3; ++i) {
                others.push_back(w.CreateObject("after" + std::to_string(i)));
                others.back()->AddComponent<Recorder>(&j, "other");
              }
              w.Step();
              for (SceneObject* o : others) w.Destroy(o);
              w.Destroy(host);
              w.Step();
              if (Count(j, "loaded") != 1) return std::string("the template did not load");
              if (Count(j, "other.OnDestroy") != 6)
                return "other.OnDestroy ran " + std::to_string(Count(j, "other.OnDestroy")) +
                       " times, expected 6";
              w.RunFrames(2);
              return std::string();
            }),
            "");
}

namespace {

// Counts its hooks over every instance, templates included.
class HookCounter : public Component {
  GUMDROP_COMPONENT(HookCounter)
 public:
  static inline int awakes = 0;
  static inline int destroys = 0;

 protected:
  void Awake() override { ++awakes; }
  void OnDestroy() override { ++destroys; }
};

}  // namespace

TEST_F(MidFrameLoad, TheLoadersScratchObjectsRunNoHooks) {
  // A template's components never run: building it and dropping the scratch copies calls none
  // of their hooks.
  ComponentFactory::Register<HookCounter>("HookCounter");
  std::ofstream(root / "Effects" / "Counted.json")
      << R"({"name": "Counted", "components": [{"type": "HookCounter"}],
             "children": [{"template": "Effects/Inner"}]})";
  std::ofstream(root / "Effects" / "Inner.json")
      << R"({"name": "Inner", "components": [{"type": "HookCounter"}]})";
  HookCounter::awakes = HookCounter::destroys = 0;
  World w;
  SceneObject* t = Resources::LoadTemplate("Effects/Counted");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(HookCounter::awakes, 0);
  EXPECT_EQ(HookCounter::destroys, 0) << "a scratch copy's OnDestroy ran";
  EXPECT_EQ(w.ObjectCount(), 2u) << "only the template and its child are left";
  SceneObject* clone = w.Instantiate(t);
  EXPECT_EQ(HookCounter::awakes, 2);
  w.Destroy(clone);
  w.Step();
  EXPECT_EQ(HookCounter::destroys, 2) << "the clone's components are released as usual";
}
