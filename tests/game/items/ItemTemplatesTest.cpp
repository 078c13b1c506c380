// The shipped item and effect templates and the pool's settings: every tag the game asks the
// pool for has a row, every row's template builds, and each template carries what the item
// code expects of it.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/GameScenes.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/AnimatorController.h"
#include "gumdrop/engine/Collider2D.h"
#include "gumdrop/engine/Layers.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/World.h"
#include "items/IColorableComponent.h"
#include "items/IItemInterface.h"
#include "items/Item.h"
#include "items/PlusFiveBonus.h"
#include "pool/PooledEffect.h"
#include "pool/PoolerScriptable.h"

namespace gumdrop::items {
namespace {

using engine::Resources;
using engine::SceneObject;
using level::ItemsTypes;

// Loads the shipped templates through Resources and checks them as data, without putting any of
// them in a level. The fixture sets the data root and registers the component types first; each
// test then fetches templates by path and inspects the objects it gets back. The pool settings are
// checked for the tags they must cover, the item templates for their parts, pictures and
// parameters, the effects for their lifetime. The last test instead builds small broken templates
// from JSON text in the fixture's world and reads the reported errors.
class ItemTemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both calls come before the first load: the paths in the tests are relative to this root, and
    // the JSON names its components by strings such as "ItemSimple" that stand for registered
    // types.
    Resources::SetDataRoot(GUMDROP_TEST_DATA_DIR);
    core::RegisterGameTypes();
    world = std::make_unique<engine::World>();
  }
  void TearDown() override { world.reset(); }
  std::unique_ptr<engine::World> world;
};

// Each path must start with the six characters "Items/", because the kind test below cuts the name
// out with path + 6.
const char* const kItemTemplates[] = {
    "Items/Item",       "Items/MULTICOLOR",       "Items/MARMALADE",
    "Items/PACKAGE",    "Items/VERTICAL_STRIPED", "Items/HORIZONTAL_STRIPED",
    "Items/INGREDIENT", "Items/SPIRAL",           "Items/TimeBomb",
    "Items/Ingredient", "Items/Ingredient1",      "Items/Ingredient2"};

TEST_F(ItemTemplatesTest, EveryTagThePoolIsAskedForHasARowWhoseTemplateBuilds) {
  auto settings = Resources::Load<pool::PoolerScriptable>(pool::PoolerScriptable::kPath);
  ASSERT_NE(settings, nullptr) << "Scriptable/PoolSettings loads";
  // Collects the names of the loaded template objects, not the paths or the poolName fields, since
  // a request to the pool is made by the object's name.
  std::set<std::string> tags;
  for (const pool::ObjectPoolItem& row : settings->itemsToPool) {
    SCOPED_TRACE(row.objectToPoolPath);
    SceneObject* t = Resources::LoadTemplate(row.objectToPoolPath);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(row.poolName.empty());
    EXPECT_TRUE(row.shouldExpand) << "a level never runs short of items or effects";
    tags.insert(t->name);
  }
  // The check runs one way: a listed tag without a row fails, while a row for some further tag
  // passes. A new tag used by the game has to be added here to be covered.
  for (const char* tag : {"Item", "MULTICOLOR", "MARMALADE", "PACKAGE", "VERTICAL_STRIPED",
                          "HORIZONTAL_STRIPED", "INGREDIENT", "SPIRAL", "TimeBomb", "Ingredient",
                          "Ingredient1", "Ingredient2", "FireworkSplash", "FireworkSplashSpiral",
                          "FireworkSplashMulticolor", "Replace", "ScorePopup", "PlusFive"})
    EXPECT_TRUE(tags.count(tag)) << "no pool row for \"" << tag << "\"";
}

TEST_F(ItemTemplatesTest, EachItemTemplateHasOneKindAColliderAnAnimatorAndAPicture) {
  const int itemLayer = engine::Layers::NameToLayer("Item");
  for (const char* path : kItemTemplates) {
    SCOPED_TRACE(path);
    SceneObject* t = Resources::LoadTemplate(path);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->layer, itemLayer);
    EXPECT_EQ(t->GetComponents<Item>().size(), 1u);
    EXPECT_EQ(t->GetComponents<IItemInterface>().size(), 1u);
    // Children are searched here, unlike the two counts above, so a second collider on the
    // animated part fails as well as one on the root.
    EXPECT_EQ(t->GetComponentsInChildren<engine::Collider2D>().size(), 1u);
    const Item* item = t->GetComponent<Item>();
    // Template names are the pool tags: a special kind's pool is named after the kind.
    const std::string name(path + 6);
    // Three cases: "Items/Item" has kind NONE and must be named "Item"; "Items/Ingredient1" starts
    // with "Ingredient" and keeps its own name, because several templates share that one kind; the
    // rest take the name of their enum value. The prefix test is case-sensitive, so
    // "Items/INGREDIENT" goes the enum way.
    const std::string expected = item->currentType == ItemsTypes::NONE ? "Item"
                                 : name.rfind("Ingredient", 0) == 0
                                     ? name
                                     : std::string(level::EnumName(item->currentType));
    EXPECT_EQ(t->name, expected);
    ASSERT_NE(t->Find("Sprite"), nullptr) << "the animated part";
    auto* renderer = t->Find("Sprite")->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_NE(renderer->sprite, nullptr) << "its picture exists";
    const auto* anim = t->GetComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr);
    const engine::AnimatorController* c = anim->runtimeAnimatorController();
    ASSERT_NE(c, nullptr);
    // FindParameter gives an index, so 0 counts as found and a negative result means the
    // controller lacks the parameter.
    for (const char* p : {"destroy", "disappear", "stop", "tip"})
      EXPECT_GE(c->FindParameter(p), 0) << p;
    // Ingredients have idle parameters of their own and must not be Combinable; the other kinds
    // need the package and bonus parameters instead.
    if (item->currentType == ItemsTypes::INGREDIENT) {
      EXPECT_GE(c->FindParameter("ingredient_idle"), 0);
      EXPECT_GE(c->FindParameter("ingredient_offset"), 0);
      EXPECT_FALSE(item->Combinable);
    } else {
      EXPECT_GE(c->FindParameter("package_idle"), 0);
      EXPECT_GE(c->FindParameter("bonus_appear"), 0);
    }
  }
}

TEST_F(ItemTemplatesTest, ColouredKindsShowSixDifferentPicturesAndNoColourlessOneHasAny) {
  for (const char* path : kItemTemplates) {
    SCOPED_TRACE(path);
    SceneObject* t = Resources::LoadTemplate(path);
    ASSERT_NE(t, nullptr);
    const Item* item = t->GetComponent<Item>();
    const auto* c = t->GetComponent<IColorableComponent>();
    // MULTICOLOR is not in this list: a colour bomb changes its picture with its colour, so it
    // needs the six pictures like a candy.
    const bool colourless =
        item->currentType == ItemsTypes::INGREDIENT || item->currentType == ItemsTypes::SPIRAL;
    if (colourless) {
      EXPECT_EQ(c, nullptr);
      continue;
    }
    ASSERT_NE(c, nullptr);
    const auto& set = c->GetSprites(1);
    ASSERT_EQ(set.size(), 6u);
    // Putting the pointers in a set exposes repeats: six entries with one picture used twice leave
    // five. A single null would still count as a distinct value, hence the separate check for it.
    std::set<const engine::Sprite*> distinct(set.begin(), set.end());
    EXPECT_EQ(distinct.size(), 6u);
    EXPECT_EQ(distinct.count(nullptr), 0u);
    EXPECT_EQ(c->GetSprites(7), set) << "a level without its own artwork uses the first set";
  }
}

TEST_F(ItemTemplatesTest, ThePlainCandyCarriesTheMarkerTemplateAndItsCap) {
  SceneObject* t = Resources::LoadTemplate("Items/Item");
  ASSERT_NE(t, nullptr);
  const Item* item = t->GetComponent<Item>();
  // The first SpawnAmount is a reference on the item, the second the number it holds. That number
  // caps the plus-five markers on the field, so 0 would mean that none could appear.
  EXPECT_GT(item->SpawnAmount->SpawnAmount, 0);
  ASSERT_FALSE(item->plusTime.empty());
  // plusTime holds a path, not an object, so the marker is loaded through it just as any other
  // template.
  SceneObject* marker = Resources::LoadTemplate(item->plusTime);
  ASSERT_NE(marker, nullptr);
  const auto* bonus = marker->GetComponent<PlusFiveBonus>();
  ASSERT_NE(bonus, nullptr);
  EXPECT_NE(bonus->sprite.get(), nullptr);
  // The time bomb shows its count; the marmalade carries its flying pieces.
  SceneObject* bomb = Resources::LoadTemplate("Items/TimeBomb");
  ASSERT_NE(bomb, nullptr);
  EXPECT_NE(bomb->GetComponentInChildren<engine::TextLabel>(), nullptr);
  SceneObject* marmalade = Resources::LoadTemplate("Items/MARMALADE");
  ASSERT_NE(marmalade, nullptr);
  ASSERT_NE(marmalade->Find("Pieces"), nullptr);
  EXPECT_GE(marmalade->Find("Pieces")->transform().childCount(), 1);
}

TEST_F(ItemTemplatesTest, EffectsGiveThemselvesBack) {
  for (const char* path : {"Prefabs/Effects/FireworkSplash", "Prefabs/Effects/FireworkSplashSpiral",
                           "Prefabs/Effects/FireworkSplashMulticolor", "Prefabs/Effects/Replace",
                           "Prefabs/Effects/ScorePopup"}) {
    SCOPED_TRACE(path);
    SceneObject* t = Resources::LoadTemplate(path);
    ASSERT_NE(t, nullptr);
    const auto* e = t->GetComponent<pool::PooledEffect>();
    ASSERT_NE(e, nullptr);
    // The lifetime is what sends an effect back to the pool. ItemTest watches the return happen;
    // here a positive value is enough.
    EXPECT_GT(e->lifetime, 0);
  }
  const auto* splash = Resources::LoadTemplate("Prefabs/Effects/FireworkSplash");
  ASSERT_NE(splash, nullptr);
  const auto* c = splash->GetComponent<IColorableComponent>();
  ASSERT_NE(c, nullptr) << "a splash takes the colour of its item";
  EXPECT_EQ(c->GetSprites(1).size(), 6u);
}

TEST_F(ItemTemplatesTest, BrokenItemFieldsAreReportedByName) {
  struct Case {
    const char* component;
    const char* problem;
  };
  // Each case has a single fault and the word its message must contain: a number where a bool
  // belongs, values out of range, a path that climbs out with "..", misspelt keys, and faults
  // inside a nested sprite entry. A lifetime of 0 is the boundary case: it is refused, not taken
  // as endless.
  const Case cases[] = {
      {R"({"type": "ItemSimple", "Combinable": 1})", "Combinable"},
      {R"({"type": "ItemSimple", "scoreForItem": -5})", "scoreForItem"},
      {R"({"type": "ItemSimple", "currentType": 42})", "currentType"},
      {R"({"type": "ItemSimple", "plusTime": "../secret"})", "plusTime"},
      {R"({"type": "ItemSimple", "Combinabel": true})", "Combinabel"},
      {R"({"type": "IColorableComponent", "Sprites": [{"level": -1, "Sprites": []}]})", "level"},
      {R"({"type": "IColorableComponent", "Sprites": [{"Sprites": [3]}]})", "Sprites"},
      {R"({"type": "IColorableComponent", "Sprites": [{"levle": 2, "Sprites": []}]})", "levle"},
      {R"({"type": "PooledEffect", "lifetime": 0})", "lifetime"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.component);
    // The outer braces become a JSON object because each entry is a pair led by a string. The
    // component list needs json::array, since braces around a single value may be read as that
    // value and not as a list.
    nlohmann::json j = {
        {"name", "Broken"},
        {"components", nlohmann::json::array({nlohmann::json::parse(k.component)})}};
    // A fresh list for each case, so a message left by an earlier one cannot satisfy the checks on
    // errors[0].
    std::vector<std::string> errors;
    SceneObject* t = engine::BuildTemplate(*world, j, "Items/Broken.json", errors);
    EXPECT_EQ(t, nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("Items/Broken.json"), std::string::npos) << errors[0];
    // The field must be named in the same first message as the file; a later, more precise message
    // would not do.
    EXPECT_NE(errors[0].find(k.problem), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace gumdrop::items
