// FindObjectsOfType keeps a list per asked type; whatever happens to the objects (made, cloned
// from templates, switched off and on, disabled, destroyed, freed and their memory reused), it
// lists what a look through every component in creation order would.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;

namespace {

struct IMark {
  virtual ~IMark() = default;
};
class Plain : public Component {
  GUMDROP_COMPONENT(Plain)
};
class Marked : public Component, public IMark {
  GUMDROP_COMPONENT(Marked)
};
class MarkedMore : public Marked {
  GUMDROP_COMPONENT(MarkedMore)
};
class Other : public Component {
  GUMDROP_COMPONENT(Other)
};

// Every component made, in the order the World took them in, as handles (a freed one reads null).
struct Model {
  std::vector<Ref<Component>> made;

  void Add(Component* c) { made.push_back(Ref<Component>(c)); }
  void AddTree(SceneObject* o) {  // a clone takes its components object by object, depth first
    for (auto& c : o->components()) Add(c.get());
    for (Transform* ch : o->transform().children()) AddTree(ch->gameObject());
  }
  template <class T>
  std::vector<T*> Expected(bool includeInactive) const {
    std::vector<T*> out;
    for (const Ref<Component>& r : made) {
      Component* c = r.get();
      if (!c || c->gameObject()->isTemplate()) continue;
      if (!includeInactive && !c->isActiveAndEnabled()) continue;
      if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
  }
};

template <class T>
void ExpectSame(const World& w, const Model& m, const std::string& where) {
  for (bool inactive : {false, true}) {
    std::vector<T*> expected = m.Expected<T>(inactive);
    EXPECT_EQ(w.FindObjectsOfType<T>(inactive), expected) << where << " " << typeid(T).name();
    EXPECT_EQ(w.FindObjectOfType<T>(inactive), expected.empty() ? nullptr : expected.front())
        << where;
  }
}

Component* AddSome(SceneObject* o, int kind, Model& m) {
  Component* c = nullptr;
  switch (kind % 4) {
    case 0:
      c = o->AddComponent<Plain>();
      break;
    case 1:
      c = o->AddComponent<Marked>();
      break;
    case 2:
      c = o->AddComponent<MarkedMore>();
      break;
    default:
      c = o->AddComponent<Other>();
      break;
  }
  m.Add(c);
  return c;
}

TEST(FindObjects, ListsWhatALookThroughEveryComponentWouldThroughAnyChange) {
  World w;
  Model m;
  std::mt19937 rng(7);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  std::vector<Ref<SceneObject>> objects;
  SceneObject* templ = w.CreateTemplate("templ");
  AddSome(templ, 1, m);
  AddSome(w.CreateObject("part", templ), 2, m);
  ExpectSame<Marked>(w, m, "start");  // asked before most objects exist
  for (int step = 0; step < 400; ++step) {
    const std::string where = "step " + std::to_string(step);
    auto live = [&]() -> SceneObject* {
      if (objects.empty()) return nullptr;
      return objects[pick(objects.size())].get();
    };
    switch (pick(9)) {
      case 0:
      case 1: {
        SceneObject* parent = pick(3) == 0 ? live() : nullptr;
        SceneObject* o = w.CreateObject("o", parent);
        for (size_t k = 0, n = 1 + pick(3); k < n; ++k) AddSome(o, static_cast<int>(pick(4)), m);
        objects.push_back(Ref<SceneObject>(o));
        break;
      }
      case 2:
        if (SceneObject* o = live()) o->SetActive(!o->activeSelf());
        break;
      case 3:
        if (SceneObject* o = live(); o && !o->components().empty()) {
          Component* c = o->components()[pick(o->components().size())].get();
          c->SetEnabled(!c->enabled());
        }
        break;
      case 4:
        if (SceneObject* o = live()) w.Destroy(o);
        break;
      case 5:
        if (SceneObject* o = live(); o && !o->components().empty())
          w.Destroy(o->components()[pick(o->components().size())].get());
        break;
      case 6: {
        const SceneObject* source = pick(2) == 0 ? templ : live();
        if (!source) break;
        SceneObject* clone = w.Instantiate(source);
        if (!clone) break;
        m.AddTree(clone);
        objects.push_back(Ref<SceneObject>(clone));
        break;
      }
      case 7:
        w.Step();  // what was destroyed is freed; its memory may come back as new objects
        break;
      default:
        if (SceneObject* o = live(); o && !o->components().empty()) AddSome(o, 3, m);
        break;
    }
    ExpectSame<Marked>(w, m, where);
    ExpectSame<IMark>(w, m, where);
    ExpectSame<Component>(w, m, where);
    if (step >= 200) ExpectSame<MarkedMore>(w, m, where);  // first asked halfway
  }
}

}  // namespace
