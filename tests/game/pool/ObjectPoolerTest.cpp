// The object pool: warm-up, the order instances are reused in, growth, the rules that keep an
// instance from being handed out, giving back, hiding and destroying by tag.
#include <gtest/gtest.h>

#include <memory>

#include "core/GameScenes.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/World.h"
#include "items/Item.h"
#include "pool/ObjectPooler.h"

namespace gumdrop::pool {
namespace {

using engine::SceneObject;
using engine::World;

// A world with a pool whose rows are given in code.
class PoolTest : public ::testing::Test {
 protected:
  // The pool object is switched off before the component is added, so the pool is not enabled
  // until Start(). That leaves each test time to add rows and change settingsPath first.
  void SetUp() override {
    engine::Resources::SetDataRoot(GUMDROP_TEST_DATA_DIR);
    world = std::make_unique<World>();
    poolObj = world->CreateObject("Pool");
    poolObj->SetActive(false);
    pool = poolObj->AddComponent<ObjectPooler>();
    pool->settingsPath = "";
  }
  // The world owns the pool object and everything made from the templates, so the raw pointers
  // held by the fixture and the tests are invalid after this.
  void TearDown() override { world.reset(); }

  // Makes a template for a row. The child gives a test something to rescale, and the Item
  // component makes the pool treat the instances as candies, with canBePooled, poolGeneration and
  // the reset in PutBack.
  SceneObject* Template(const char* name, bool withChild = false, bool withItem = false) {
    SceneObject* t = world->CreateTemplate(name);
    if (withChild) world->CreateObject("Sprite", t);
    if (withItem) t->AddComponent<items::Item>();
    return t;
  }
  // Appends a row to the pool. Rows must be added before Start() to take part in the warm-up, and
  // their order matters when several rows share a template. A null template is allowed here.
  void Row(SceneObject* templ, const char* group, int amount, bool expand) {
    ObjectPoolItem row;
    row.objectToPool = templ;
    row.poolName = group;
    row.amountToPool = amount;
    row.shouldExpand = expand;
    pool->itemsToPool.push_back(row);
  }
  // Enables the pool and runs its first frame (the warm-up).
  void Start() {
    poolObj->SetActive(true);
    world->Step();
  }
  // Counts the instances with this tag whether they are free or in use, and passes over empty
  // references.
  int Count(const char* tag) const {
    int n = 0;
    for (const auto& p : pool->pooledObjects)
      if (p && p->name == tag) ++n;
    return n;
  }

  std::unique_ptr<World> world;
  // Both pointers are borrowed from world and stay valid until TearDown.
  SceneObject* poolObj = nullptr;
  ObjectPooler* pool = nullptr;
};

// The expected total of 5 is 3 + 2. The row without a template asks for five more but adds none.
TEST_F(PoolTest, WarmUpMakesEachRowsAmountInactiveUnderItsGroup) {
  Row(Template("Item"), "Items", 3, false);
  Row(Template("FireworkSplash"), "Effects", 2, false);
  Row(nullptr, "Nothing", 5, true);  // a row without a template is skipped
  Start();
  EXPECT_EQ(ObjectPooler::Instance.get(), pool) << "the pool enabled last is the instance";
  ASSERT_EQ(pool->pooledObjects.size(), 5u);
  EXPECT_EQ(Count("Item"), 3);
  EXPECT_EQ(Count("FireworkSplash"), 2);
  for (const auto& p : pool->pooledObjects) {
    SceneObject* o = p->gameObject();
    EXPECT_FALSE(o->activeSelf()) << "a free instance is inactive";
    ASSERT_NE(o->transform().parent(), nullptr);
    const std::string group = p->name == "Item" ? "Items" : "Effects";
    EXPECT_EQ(o->transform().parent()->gameObject()->name, group);
    // The chain is instance, group, pool object: the group's parent is the pool itself.
    EXPECT_EQ(o->transform().parent()->parent(), &poolObj->transform())
        << "grouping objects sit under the pool";
  }
  // The skipped row does not even leave an empty grouping object behind.
  EXPECT_EQ(poolObj->Find("Nothing"), nullptr);
}

// This group name is a special case: its grouping object has no parent, unlike other groups, which
// hang under the pool object.
TEST_F(PoolTest, RootGroupStaysAtTheSceneRoot) {
  Row(Template("Item"), ObjectPooler::DefaultRootObjectPoolName, 1, false);
  Start();
  SceneObject* group = pool->pooledObjects.at(0)->gameObject()->transform().parent()->gameObject();
  EXPECT_EQ(group->name, ObjectPooler::DefaultRootObjectPoolName);
  EXPECT_EQ(group->transform().parent(), nullptr);
}

// The search goes through pooledObjects from the front, so the place in that list decides who is
// next, not how long ago an instance was given back.
TEST_F(PoolTest, OldestFreeInstanceIsReusedFirst) {
  Row(Template("Item"), "Items", 3, false);
  Start();
  SceneObject* first = pool->GetPooledObject("Item", poolObj);
  SceneObject* second = pool->GetPooledObject("Item", poolObj);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first, pool->pooledObjects[0]->gameObject());
  EXPECT_EQ(second, pool->pooledObjects[1]->gameObject());
  EXPECT_TRUE(first->activeSelf());
  pool->PutBack(first);
  EXPECT_FALSE(first->activeSelf());
  // Instance 0 has just been returned and instance 2 was never used, yet 0 is chosen because it
  // stands earlier in the list. The next request gets 2, and the one after finds all three in use.
  EXPECT_EQ(pool->GetPooledObject("Item", poolObj), first) << "the given-back oldest comes first";
  EXPECT_EQ(pool->GetPooledObject("Item", poolObj), pool->pooledObjects[2]->gameObject());
  EXPECT_EQ(pool->GetPooledObject("Item", poolObj), nullptr) << "no free one and no growth";
  EXPECT_EQ(pool->pooledObjects.size(), 3u);
}

TEST_F(PoolTest, InactiveRequestLeavesTheInstanceOff) {
  Row(Template("Item"), "Items", 1, false);
  Start();
  // The third argument says whether the pool switches the instance on. With false the caller has
  // to activate it.
  SceneObject* o = pool->GetPooledObject("Item", nullptr, false);
  ASSERT_NE(o, nullptr);
  EXPECT_FALSE(o->activeSelf());
}

TEST_F(PoolTest, CanBeActiveHandsOutAnInstanceInUse) {
  Row(Template("Item"), "Items", 2, false);
  Start();
  SceneObject* a = pool->GetPooledObject("Item");
  SceneObject* b = pool->GetPooledObject("Item");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pool->GetPooledObject("Item"), nullptr);
  // The fourth argument is canBeActive. Both instances are in use here, so the search stops at the
  // first in the list, which is a, and the caller shares it with whoever took it before.
  EXPECT_EQ(pool->GetPooledObject("Item", nullptr, true, true), a)
      << "with canBeActive the first instance with the tag qualifies even in use";
}

// An instance in use is one that is active itself, wherever it stands: a candy moved under a
// field that is switched off (or an effect under a hidden panel) is still taken.
TEST_F(PoolTest, AnInstanceInUseUnderAnInactiveParentIsNotHandedOutAgain) {
  Row(Template("Item"), "Items", 2, false);
  Start();
  SceneObject* hidden = world->CreateObject("HiddenField");
  hidden->SetActive(false);
  SceneObject* a = pool->GetPooledObject("Item");
  ASSERT_NE(a, nullptr);
  // After the move, a is still active itself but no longer active in the hierarchy. A pool that
  // went by activeInHierarchy would take it for free and hand the same candy out twice.
  a->transform().SetParent(&hidden->transform(), false);
  ASSERT_FALSE(a->activeInHierarchy());
  SceneObject* b = pool->GetPooledObject("Item");
  EXPECT_NE(b, a) << "the candy under the hidden field is still in use";
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(pool->GetPooledObject("Item"), nullptr) << "both are in use";
  // A whole group switched off keeps its free instances free and its used ones used.
  pool->PutBack(b);
  // Now the group of b is off as well. The request must still return b, which was given back, and
  // must pass over a, which comes earlier in the list but is in use.
  b->transform().parent()->gameObject()->SetActive(false);
  EXPECT_EQ(pool->GetPooledObject("Item"), b) << "a free instance of an inactive group is free";
}

// Each time the pool hands an item out, or takes it back, the item begins a new use; a handle on
// the old use can tell.
TEST_F(PoolTest, HandingOutAndGivingBackAnItemStartsANewUse) {
  // One instance and no growth, so the second request has to return the same object. The change in
  // poolGeneration is then the one way to tell the uses apart.
  Row(Template("Item", true, true), "Items", 1, false);
  Start();
  SceneObject* o = pool->GetPooledObject("Item");
  auto* item = o->GetComponent<items::Item>();
  ASSERT_NE(item, nullptr);
  const int first = item->poolGeneration;
  pool->PutBack(o);
  const int back = item->poolGeneration;
  EXPECT_NE(back, first) << "given back: the use is over";
  ASSERT_EQ(pool->GetPooledObject("Item"), o);
  EXPECT_NE(item->poolGeneration, back) << "handed out again: a new use";
  EXPECT_NE(item->poolGeneration, first);
}

// The first request uses up the single warmed-up instance and the second makes one more, in the
// row's own group. A full row that may not grow and a tag without a row both give null.
TEST_F(PoolTest, ExpandableRowGrowsByOnePerRequest) {
  Row(Template("Item"), "Items", 1, true);
  Row(Template("Splash"), "Effects", 1, false);
  Start();
  ASSERT_NE(pool->GetPooledObject("Item"), nullptr);
  SceneObject* grown = pool->GetPooledObject("Item");
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(Count("Item"), 2) << "one instance per request";
  EXPECT_EQ(grown->transform().parent()->gameObject()->name, "Items");
  EXPECT_TRUE(grown->activeSelf());
  ASSERT_NE(pool->GetPooledObject("Splash"), nullptr);
  EXPECT_EQ(pool->GetPooledObject("Splash"), nullptr) << "a row that may not grow stays full";
  EXPECT_EQ(pool->GetPooledObject("NoSuchTag"), nullptr);
  EXPECT_EQ(Count("Splash"), 1);
}

// The amounts are totals for the template, not sums. First makes 2, Second asks for 3 and adds 1,
// and Third asks for 1 and adds none. For growth, First may not expand, so Second is used, ahead
// of Third.
TEST_F(PoolTest, SecondRowOfATemplateTopsUpAndGrowthUsesTheFirstExpandableRow) {
  SceneObject* t = Template("Item");
  Row(t, "First", 2, false);
  Row(t, "Second", 3, true);
  Row(t, "Third", 1, true);
  Start();
  EXPECT_EQ(Count("Item"), 3) << "the second row only tops the count up to its own amount";
  int inFirst = 0, inSecond = 0;
  for (const auto& p : pool->pooledObjects) {
    const std::string& g = p->gameObject()->transform().parent()->gameObject()->name;
    // The comparison adds 1 when the group matches and 0 when it does not.
    inFirst += g == "First";
    inSecond += g == "Second";
  }
  EXPECT_EQ(inFirst, 2);
  EXPECT_EQ(inSecond, 1);
  // Takes all three warmed-up instances, so the next request has to grow the pool.
  for (int i = 0; i < 3; ++i) ASSERT_NE(pool->GetPooledObject("Item"), nullptr);
  SceneObject* grown = pool->GetPooledObject("Item");
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(grown->transform().parent()->gameObject()->name, "Second");
}

// An instance with canBePooled off is passed over although it is inactive. With two instances and
// no growth, the second request therefore finds nothing until the flag is set again.
TEST_F(PoolTest, ItemThatMayNotBePooledIsNeverHandedOut) {
  Row(Template("Item", true, true), "Items", 2, false);
  Start();
  auto* firstItem = pool->pooledObjects[0]->gameObject()->GetComponent<items::Item>();
  ASSERT_NE(firstItem, nullptr);
  firstItem->canBePooled = false;
  EXPECT_EQ(pool->GetPooledObject("Item"), pool->pooledObjects[1]->gameObject());
  EXPECT_EQ(pool->GetPooledObject("Item"), nullptr) << "inactive but held by its animation";
  // The first instance is still barred, so the search goes on to the second, which qualifies
  // because canBeActive accepts one in use.
  EXPECT_EQ(pool->GetPooledObject("Item", nullptr, true, true),
            pool->pooledObjects[1]->gameObject())
      << "canBeActive does not lift the rule";
  firstItem->canBePooled = true;
  EXPECT_EQ(pool->GetPooledObject("Item"), firstItem->gameObject());
}

// Both children are given the same odd scale, so the one difference between the two objects is the
// Item component. PutBack sets the candy's first child to full scale and leaves the effect's child
// as it was.
TEST_F(PoolTest, PutBackResetsTheAnimatedPartOfAnItemOnly) {
  Row(Template("Item", true, true), "Items", 1, false);
  Row(Template("Effect", true, false), "Effects", 1, false);
  Start();
  SceneObject* item = pool->GetPooledObject("Item");
  SceneObject* effect = pool->GetPooledObject("Effect");
  item->transform().GetChild(0)->localScale = {0.2f, 0.3f, 1};
  effect->transform().GetChild(0)->localScale = {0.2f, 0.3f, 1};
  pool->PutBack(item);
  pool->PutBack(effect);
  EXPECT_FALSE(item->activeSelf());
  EXPECT_FALSE(effect->activeSelf());
  EXPECT_EQ(item->transform().GetChild(0)->localScale, (engine::Vec3{1, 1, 1}));
  EXPECT_EQ(effect->transform().GetChild(0)->localScale, (engine::Vec3{0.2f, 0.3f, 1}))
      << "an object without an item is only deactivated";
  EXPECT_EQ(pool->pooledObjects.size(), 2u) << "given back, still the pool's";
  pool->PutBack(nullptr);  // nothing to give back: nothing happens
}

TEST_F(PoolTest, HideObjectsDeactivatesEveryInstanceOfTheTag) {
  Row(Template("Item"), "Items", 2, false);
  Row(Template("Splash"), "Effects", 1, false);
  Start();
  SceneObject* a = pool->GetPooledObject("Item");
  SceneObject* b = pool->GetPooledObject("Item");
  SceneObject* s = pool->GetPooledObject("Splash");
  // Both candies are in use at this point, so hiding works on instances that were handed out and
  // not yet given back.
  pool->HideObjects("Item");
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_TRUE(s->activeSelf());
}

TEST_F(PoolTest, DestroyObjectsRemovesTheTagAndKeepsTheOrderOfTheRest) {
  Row(Template("Item"), "Items", 2, true);
  Row(Template("Splash"), "Effects", 2, false);
  Start();
  // The warm-up follows the order of the rows: the two candies are at 0 and 1, the two splashes at
  // 2 and 3. The references let the test recognise the splashes after they move to the front.
  engine::Ref<PoolBehaviour> s0 = pool->pooledObjects[2];
  engine::Ref<PoolBehaviour> s1 = pool->pooledObjects[3];
  pool->DestroyObjects("Item");
  // The list is already shorter when DestroyObjects returns, before the world runs another frame.
  ASSERT_EQ(pool->pooledObjects.size(), 2u);
  EXPECT_EQ(pool->pooledObjects[0], s0);
  EXPECT_EQ(pool->pooledObjects[1], s1);
  world->Step();
  SceneObject* again = pool->GetPooledObject("Item");
  ASSERT_NE(again, nullptr) << "an expandable row makes a new one after the old were destroyed";
  // The count is 1 and not the row's 2: the request grows the pool by one and does not repeat the
  // warm-up.
  EXPECT_EQ(Count("Item"), 1);
}

// Destroying an instance through the world leaves its entry in the pool's list. The next request
// first drops such entries and then searches, so it returns the old second instance, now at index
// 0.
TEST_F(PoolTest, ObjectsDestroyedElsewhereAreDroppedLazily) {
  Row(Template("Item"), "Items", 3, false);
  Start();
  engine::Ref<PoolBehaviour> last = pool->pooledObjects[2];
  world->Destroy(pool->pooledObjects[0]->gameObject());
  EXPECT_EQ(pool->pooledObjects.size(), 3u) << "nothing is dropped until the next request";
  SceneObject* taken = pool->GetPooledObject("Item");
  ASSERT_EQ(pool->pooledObjects.size(), 2u);
  EXPECT_EQ(taken, pool->pooledObjects[0]->gameObject());
  EXPECT_EQ(pool->pooledObjects[1], last);
}

// Four instances start out. The first two are destroyed, so the next request must skip both gaps
// at once and return the third, leaving two entries. This guards against a clean-up that runs once
// or stops at the first gap.
TEST_F(PoolTest, EveryRequestDropsWhatWasDestroyedSinceTheRequestBefore) {
  Row(Template("Item"), "Items", 4, false);
  Start();
  SceneObject* first = pool->GetPooledObject("Item");
  ASSERT_EQ(first, pool->pooledObjects[0]->gameObject());
  pool->PutBack(first);
  EXPECT_EQ(pool->GetPooledObject("Item"), first) << "nothing changed: the same list";
  pool->PutBack(first);
  // Destroyed between two requests, at the front and further on.
  engine::Ref<PoolBehaviour> third = pool->pooledObjects[2];
  world->Destroy(first);
  world->Destroy(pool->pooledObjects[1]->gameObject());
  SceneObject* taken = pool->GetPooledObject("Item");
  ASSERT_EQ(pool->pooledObjects.size(), 2u);
  EXPECT_EQ(taken, third->gameObject());
  // One more destroyed while the others are in use: the next request finds nothing free.
  world->Destroy(pool->pooledObjects[1]->gameObject());
  // The third instance is in use and the fourth is gone, so the result is null. The request still
  // has to drop the dead entry, which leaves one.
  EXPECT_EQ(pool->GetPooledObject("Item"), nullptr);
  ASSERT_EQ(pool->pooledObjects.size(), 1u);
  EXPECT_EQ(pool->pooledObjects[0], third);
}

TEST_F(PoolTest, EmptyRowsAreLoadedFromTheSettingsWhenARequestFindsNothing) {
  core::RegisterGameTypes();
  // Set before Start(), because enabling the pool is what loads the rows from this path.
  pool->settingsPath = PoolerScriptable::kPath;
  Start();  // enabling loaded the shipped rows and the warm-up made their instances
  ASSERT_FALSE(pool->itemsToPool.empty());
  pool->itemsToPool.clear();
  // Counts the instances of all tags, not just candies, so growth by a single one shows as before
  // + 1.
  const size_t before = pool->pooledObjects.size();
  // Take every free plain candy; the next request reloads the rows and grows by one.
  while (pool->pooledObjects.size() == before && pool->GetPooledObject("Item")) {
  }
  // The loop ends when a request makes the list longer or returns null. A null without a reload
  // would leave the rows empty and the size unchanged, and both checks here would fail.
  EXPECT_FALSE(pool->itemsToPool.empty());
  EXPECT_EQ(pool->pooledObjects.size(), before + 1);
}

}  // namespace
}  // namespace gumdrop::pool
