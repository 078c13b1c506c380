// Cast<T> answers as dynamic_cast<T*> does, for every shape of class the game uses and a few it
// doesn't: an interface beside the component base, bases reached twice (ambiguous), a shared
// virtual base, a private base, unrelated classes, and objects still being built.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "gumdrop/engine/Cast.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {
namespace {

struct IShape {
  virtual ~IShape() = default;
  virtual int Sides() const = 0;
};
struct ITint {
  virtual ~ITint() = default;
};
struct Tagged {
  virtual ~Tagged() = default;
  int tag = 0;
};
struct TaggedA : Tagged {};
struct TaggedB : Tagged {};
struct Shared {
  virtual ~Shared() = default;
};
struct SharedA : virtual Shared {};
struct SharedB : virtual Shared {};

class Base : public Component {
  GUMDROP_COMPONENT(Base)
};
class Derived : public Base, public IShape {
  GUMDROP_COMPONENT(Derived)
 public:
  int Sides() const override { return 3; }
};
class Deeper : public Derived, public ITint {
  GUMDROP_COMPONENT(Deeper)
};
class Other : public Component {
  GUMDROP_COMPONENT(Other)
};
// The interface comes first, so the component base does not start the object.
class ShapeFirst : public IShape, public Component {
  GUMDROP_COMPONENT(ShapeFirst)
 public:
  int Sides() const override { return 4; }
};
// Tagged twice: a cast to Tagged is ambiguous (null), to either path it is not.
class TwoTags : public Component, public TaggedA, public TaggedB {
  GUMDROP_COMPONENT(TwoTags)
};
// One Shared reached along two paths: not ambiguous.
class Diamond : public Component, public SharedA, public SharedB {
  GUMDROP_COMPONENT(Diamond)
};
class HiddenShape : public Component, private IShape {
  GUMDROP_COMPONENT(HiddenShape)
  int Sides() const override { return 0; }
};

// Checked while its constructor and destructor run: then the object is only a Probe.
class ProbeDerived;
struct ProbeSeen {
  bool castInConstructor = false;
  bool dynamicInConstructor = false;
  bool castInDestructor = false;
  bool dynamicInDestructor = false;
};
class Probe : public Component {
  GUMDROP_COMPONENT(Probe)
 public:
  explicit Probe(ProbeSeen* seen = nullptr);
  ~Probe() override;
  ProbeSeen* seen = nullptr;
};
class ProbeDerived : public Probe {
  GUMDROP_COMPONENT(ProbeDerived)
 public:
  explicit ProbeDerived(ProbeSeen* s = nullptr) : Probe(s) {}
};
Probe::Probe(ProbeSeen* s) : seen(s) {
  Component* self = this;
  if (seen) {
    seen->castInConstructor = Cast<ProbeDerived>(self) != nullptr;
    seen->dynamicInConstructor = dynamic_cast<ProbeDerived*>(self) != nullptr;
  }
}
Probe::~Probe() {
  Component* self = this;
  if (seen) {
    seen->castInDestructor = Cast<ProbeDerived>(self) != nullptr;
    seen->dynamicInDestructor = dynamic_cast<ProbeDerived*>(self) != nullptr;
  }
}

std::vector<std::unique_ptr<Component>> OneOfEach() {
  std::vector<std::unique_ptr<Component>> all;
  all.push_back(std::make_unique<Base>());
  all.push_back(std::make_unique<Derived>());
  all.push_back(std::make_unique<Deeper>());
  all.push_back(std::make_unique<Other>());
  all.push_back(std::make_unique<ShapeFirst>());
  all.push_back(std::make_unique<TwoTags>());
  all.push_back(std::make_unique<Diamond>());
  all.push_back(std::make_unique<HiddenShape>());
  all.push_back(std::make_unique<Probe>());
  all.push_back(std::make_unique<ProbeDerived>());
  return all;
}

// Compares every target type on one object; returns how many casts found something.
template <class From>
int ExpectSameAsDynamicCast(From* p) {
  int found = 0;
  auto one = [&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    T* fast = Cast<T>(p);
    T* slow = dynamic_cast<T*>(p);
    EXPECT_EQ(fast, slow) << "to " << typeid(T).name() << " from a " << typeid(*p).name();
    if (slow) ++found;
  };
  one(static_cast<Object*>(nullptr));
  one(static_cast<Component*>(nullptr));
  one(static_cast<Base*>(nullptr));
  one(static_cast<Derived*>(nullptr));
  one(static_cast<Deeper*>(nullptr));
  one(static_cast<Other*>(nullptr));
  one(static_cast<ShapeFirst*>(nullptr));
  one(static_cast<TwoTags*>(nullptr));
  one(static_cast<Diamond*>(nullptr));
  one(static_cast<HiddenShape*>(nullptr));
  one(static_cast<Probe*>(nullptr));
  one(static_cast<ProbeDerived*>(nullptr));
  one(static_cast<IShape*>(nullptr));
  one(static_cast<ITint*>(nullptr));
  one(static_cast<Tagged*>(nullptr));
  one(static_cast<TaggedA*>(nullptr));
  one(static_cast<TaggedB*>(nullptr));
  one(static_cast<Shared*>(nullptr));
  one(static_cast<SharedA*>(nullptr));
  one(static_cast<const IShape*>(nullptr));
  return found;
}

TEST(Cast, GivesWhatDynamicCastGivesForEveryKindOfClass) {
  World world;
  auto all = OneOfEach();
  // Several rounds, forwards and backwards: the first asks dynamic_cast, the others the table.
  for (int round = 0; round < 3; ++round) {
    for (auto& c : all) ExpectSameAsDynamicCast<Component>(c.get());
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      ExpectSameAsDynamicCast<Object>(static_cast<Object*>(it->get()));
  }
  // The cases that must find something do, and the ones that must not don't.
  Component* deeper = all[2].get();
  EXPECT_NE(Cast<IShape>(deeper), nullptr);
  EXPECT_EQ(Cast<IShape>(deeper)->Sides(), 3);
  EXPECT_NE(Cast<ITint>(deeper), nullptr);
  EXPECT_NE(static_cast<void*>(Cast<ITint>(deeper)), static_cast<void*>(deeper));
  EXPECT_EQ(Cast<IShape>(all[4].get())->Sides(), 4);
  EXPECT_EQ(Cast<Tagged>(all[5].get()), nullptr);  // ambiguous
  EXPECT_NE(Cast<TaggedB>(all[5].get()), nullptr);
  EXPECT_NE(Cast<Shared>(all[6].get()), nullptr);        // one virtual base
  EXPECT_EQ(Cast<IShape>(all[7].get()), nullptr);        // a private base is not seen
  EXPECT_EQ(Cast<ProbeDerived>(all[8].get()), nullptr);  // a Probe only
  EXPECT_EQ(Cast<Derived>(static_cast<Component*>(nullptr)), nullptr);
}

TEST(Cast, FromAnInterfaceToTheObjectAndBack) {
  World world;
  auto all = OneOfEach();
  for (int round = 0; round < 2; ++round)
    for (auto& c : all)
      if (IShape* s = dynamic_cast<IShape*>(c.get())) {
        EXPECT_EQ(Cast<const Object>(s), dynamic_cast<const Object*>(s));
        EXPECT_EQ(Cast<Component>(s), c.get());
        EXPECT_EQ(Cast<Deeper>(s), dynamic_cast<Deeper*>(s));
        EXPECT_EQ(Cast<ITint>(s), dynamic_cast<ITint*>(s));
      }
}

TEST(Cast, HandlesToAnInterfaceFindTheirObject) {
  World world;
  SceneObject* o = world.CreateObject("o");
  auto* shape = o->AddComponent<ShapeFirst>();
  auto* deeper = o->AddComponent<Deeper>();
  Ref<IShape> first(static_cast<IShape*>(shape));
  Ref<IShape> second(static_cast<IShape*>(deeper));
  Ref<ITint> tint(static_cast<ITint*>(deeper));
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(first.get(), static_cast<IShape*>(shape));
    EXPECT_EQ(second.get(), static_cast<IShape*>(deeper));
    EXPECT_EQ(tint.get(), static_cast<ITint*>(deeper));
  }
  EXPECT_EQ(o->GetComponent<IShape>(), static_cast<IShape*>(shape));
  EXPECT_EQ(o->GetComponents<IShape>().size(), 2u);
  EXPECT_EQ(o->GetComponent<ITint>(), static_cast<ITint*>(deeper));
  EXPECT_EQ(o->GetComponent<Other>(), nullptr);
  world.Destroy(deeper);
  EXPECT_EQ(second.get(), nullptr);
  EXPECT_EQ(o->GetComponent<ITint>(), nullptr);
}

TEST(Cast, AnObjectBeingBuiltOrTakenDownIsOnlyWhatIsBuilt) {
  World world;
  for (int round = 0; round < 3; ++round) {  // later rounds answer from the table
    ProbeSeen seen;
    {
      ProbeDerived whole(&seen);
      Component* c = &whole;
      EXPECT_EQ(Cast<ProbeDerived>(c), dynamic_cast<ProbeDerived*>(c));
      EXPECT_NE(Cast<ProbeDerived>(c), nullptr);
    }
    EXPECT_EQ(seen.castInConstructor, seen.dynamicInConstructor);
    EXPECT_EQ(seen.castInDestructor, seen.dynamicInDestructor);
    EXPECT_FALSE(seen.castInConstructor);
    EXPECT_FALSE(seen.castInDestructor);
  }
}

// Many kinds of object for one target: the table grows and keeps every answer.
template <int N>
class Numbered : public std::conditional_t<N % 3 == 0, Derived, Base> {
  GUMDROP_COMPONENT(Numbered)
};

template <int... N>
std::vector<std::unique_ptr<Component>> Numbers(std::integer_sequence<int, N...>) {
  std::vector<std::unique_ptr<Component>> all;
  (all.push_back(std::make_unique<Numbered<N>>()), ...);
  return all;
}

TEST(Cast, ManyKindsOfObjectKeepTheirAnswers) {
  World world;
  auto all = Numbers(std::make_integer_sequence<int, 70>{});
  for (int round = 0; round < 2; ++round) {
    int shapes = 0;
    for (auto& c : all) {
      EXPECT_EQ(Cast<IShape>(c.get()), dynamic_cast<IShape*>(c.get()));
      EXPECT_EQ(Cast<Derived>(c.get()), dynamic_cast<Derived*>(c.get()));
      if (Cast<IShape>(c.get())) ++shapes;
    }
    EXPECT_EQ(shapes, 24);  // N = 0, 3, ..., 69
  }
}

TEST(Cast, EachThreadKeepsItsOwnAnswers) {
  std::vector<std::thread> threads;
  std::vector<int> found(4, 0);
  for (size_t t = 0; t < found.size(); ++t)
    threads.emplace_back([&found, t] {
      World world;
      auto all = OneOfEach();
      for (int round = 0; round < 50; ++round)
        for (auto& c : all) found[t] += ExpectSameAsDynamicCast<Component>(c.get());
    });
  for (auto& th : threads) th.join();
  for (size_t t = 1; t < found.size(); ++t) EXPECT_EQ(found[t], found[0]);
  EXPECT_GT(found[0], 0);
}

}  // namespace
}  // namespace gumdrop::engine
