// The spawner's picture on its entry square: which specials or ingredients it shows, which side
// it faces, its throws, and its template fields.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/generation/GenerationFixture.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/Template.h"
#include "level/SingleSpawn.h"
#include "spawner/Disperser.h"

namespace gumdrop::spawner {
namespace {

using level::Spawners;

using gentest::Spawn;

// The shipped spawner, made in a world of its own.
struct DisperserTest : ::testing::Test {
  gentest::GenerationFixture g{false};
  Disperser* d = nullptr;
  // A failed ASSERT in SetUp keeps the test body from running, so the tests can use d without
  // checking it. The one Step lets the world run a frame before they look at the picture.
  void SetUp() override {
    engine::SceneObject* obj =
        g.f.world().Instantiate(engine::Resources::LoadTemplate("Prefabs/Spawner"));
    ASSERT_NE(obj, nullptr);
    d = obj->GetComponent<Disperser>();
    ASSERT_NE(d, nullptr);
    g.f.world().Step();
  }
  // Gives a missing sprite a name of its own, so a table can expect "no picture" and a null is not
  // dereferenced.
  static std::string Path(const engine::Sprite* s) { return s ? s->path : std::string("(none)"); }
};

// Uses its own fixture and takes no Step, so the main object, the slots and their pictures have to
// be ready as soon as Instantiate returns.
TEST(Disperser, ThePictureTurnsTowardsWhereItemsComeFrom) {
  gentest::GenerationFixture g(false);
  engine::SceneObject* obj =
      g.f.world().Instantiate(engine::Resources::LoadTemplate("Prefabs/Spawner"));
  auto* d = obj->GetComponent<spawner::Disperser>();
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->MainObject, nullptr);
  const std::pair<level::RotationType, float> cases[] = {{level::RotationType::Top, 0},
                                                         {level::RotationType::Bottom, 180},
                                                         {level::RotationType::Left, 90},
                                                         {level::RotationType::right, 270}};
  for (auto [r, degrees] : cases) {
    d->SetRotation(r);
    engine::Quat expected = engine::Quat::Euler(0, 0, degrees);
    engine::Quat q = d->MainObject->transform().localRotation;
    // A quaternion and its negative are the same turn, so the absolute dot product is compared
    // with 1. A turn of 270 about z is about (0, 0, 0.707, -0.707) and one of -90 is (0, 0,
    // -0.707, 0.707): their dot product is -1, yet they look alike.
    EXPECT_NEAR(std::abs(q.x * expected.x + q.y * expected.y + q.z * expected.z + q.w * expected.w),
                1.0f, 1e-4)
        << static_cast<int>(r);
  }
  // Ingredient spawners show the ingredient they throw; both kinds show the first picture.
  level::SingleSpawn s = Spawn(Spawners::Ingredient, 0.2f, Spawners::SpiralBlock, 0.1f);
  // With just the second flag on, slot 0 shows ingredient_02. Once the first flag is on as well,
  // it goes back to the picture at index 0.
  s.IngredentSpawner_01.Ingredient_02 = true;
  d->SetSpawnRenderer(s);
  EXPECT_EQ(d->slots[0]->sprite->path, "Sprites/Items/ingredient_02");
  EXPECT_EQ(d->slots[1]->sprite->path, "Sprites/Items/spiral");
  s.IngredentSpawner_01.Ingredient_01 = true;
  d->SetSpawnRenderer(s);
  EXPECT_EQ(d->slots[0]->sprite->path, d->ingrendientSpawnersSprite[0]->path);
}

TEST_F(DisperserTest, EachSpecialShowsItsOwnPictureAndNoneShowsNothing) {
  // The table below ends with None and two casts to values that name no special, one past the top
  // and one negative. Those must give a null sprite and not read outside this list.
  ASSERT_EQ(d->SpawnersSprite.size(), 7u);
  const std::pair<Spawners, const char*> cases[] = {
      {Spawners::SpiralBlock, "Sprites/Items/spiral"},
      {Spawners::TimeBomb, "Sprites/Items/timebomb_0"},
      {Spawners::Ingredient, "Sprites/Items/ingredient_01"},
      {Spawners::HORIZONTAL_STRIPED, "Sprites/Items/striped_h_0"},
      {Spawners::VERTICAL_STRIPED, "Sprites/Items/striped_v_0"},
      {Spawners::MARMALADE, "Sprites/Items/marmalade_0"},
      {Spawners::MULTICOLOR, "Sprites/Items/multicolor_0"},
      {Spawners::None, "(none)"},
      {static_cast<Spawners>(8), "(none)"},
      {static_cast<Spawners>(-1), "(none)"},
  };
  for (auto [kind, picture] : cases)
    EXPECT_EQ(Path(d->GetImageFromType(kind)), picture) << static_cast<int>(kind);

  // Made directly, outside a world and without a template, so its picture list is empty and even a
  // valid kind has nothing to show.
  Disperser bare;
  EXPECT_EQ(bare.GetImageFromType(Spawners::SpiralBlock), nullptr) << "no pictures configured";
}

TEST_F(DisperserTest, AnIngredientSpawnerShowsTheKindItThrows) {
  struct Case {
    bool first, second;
    size_t picture;  // index into ingrendientSpawnersSprite
  };
  // Both flags and no flag share picture 0; the first alone takes 1 and the second alone takes 2.
  // A flag's number is therefore its picture's index when it stands alone.
  const Case cases[] = {{true, true, 0}, {false, false, 0}, {true, false, 1}, {false, true, 2}};
  for (const Case& c : cases) {
    level::IngredientSpawner s;
    s.Ingredient_01 = c.first;
    s.Ingredient_02 = c.second;
    EXPECT_EQ(d->GetIngredientImage(s), d->ingrendientSpawnersSprite.at(c.picture))
        << c.first << c.second;
  }
  // With fewer pictures than kinds the first stands in; with none there is nothing to show.
  level::IngredientSpawner second;
  // The second kind alone asks for index 2, which a list of one picture does not have, so the
  // lookup has to fall back to index 0.
  second.Ingredient_02 = true;
  Disperser few;
  few.ingrendientSpawnersSprite = {d->ingrendientSpawnersSprite[0]};
  EXPECT_EQ(few.GetIngredientImage(second), d->ingrendientSpawnersSprite[0]);
  Disperser none;
  EXPECT_EQ(none.GetIngredientImage(second), nullptr);
}

TEST_F(DisperserTest, TheSlotsShowTheTwoKindsAndHideWhatIsNotThere) {
  ASSERT_EQ(d->slots.size(), 2u);
  // The first kind goes to slot 0 and the second to slot 1. Both slots are switched on here so
  // that the next calls have something to hide.
  d->SetSpawnRenderer(Spawn(Spawners::TimeBomb, 0.3f, Spawners::MARMALADE, 0.1f));
  EXPECT_TRUE(d->slots[0]->enabled());
  EXPECT_EQ(Path(d->slots[0]->sprite), "Sprites/Items/timebomb_0");
  EXPECT_TRUE(d->slots[1]->enabled());
  EXPECT_EQ(Path(d->slots[1]->sprite), "Sprites/Items/marmalade_0");
  EXPECT_EQ(d->spawn.SpawnersType, Spawners::TimeBomb) << "the spawn is kept";

  // Slot 0 still holds the time bomb from the call before. Hiding has to clear the sprite as well
  // as disable the renderer, while slot 1 stays on with its new kind.
  d->SetSpawnRenderer(Spawn(Spawners::None, 0, Spawners::MULTICOLOR, 0.2f));
  EXPECT_FALSE(d->slots[0]->enabled()) << "a slot without a kind is hidden";
  EXPECT_EQ(d->slots[0]->sprite, nullptr);
  EXPECT_TRUE(d->slots[1]->enabled());

  d->SetSpawnRenderer(Spawn(Spawners::None, 0, Spawners::None, 0));
  EXPECT_FALSE(d->slots[0]->enabled());
  EXPECT_FALSE(d->slots[1]->enabled());
}

TEST_F(DisperserTest, EachThrowIsCounted) {
  EXPECT_EQ(d->throws, 0);
  // The two calls come with no Step between them, so a throw counts at the call and does not wait
  // for the animation of the one before.
  d->Animate();
  d->Animate();
  EXPECT_EQ(d->throws, 2);

  // A picture without an animator still counts its throws.
  engine::SceneObject* plain = g.f.world().CreateObject("Plain");
  // Added to a bare object, so no template has filled its fields: it has no main object, no item
  // holder and no pictures.
  auto* quiet = plain->AddComponent<Disperser>();
  quiet->Animate();
  EXPECT_EQ(quiet->throws, 1);
  EXPECT_TRUE(quiet->slots.empty()) << "no itemHolder: no slots";
  quiet->SetSpawnRenderer(Spawn(Spawners::TimeBomb, 1, Spawners::None, 0));  // nothing to show
  quiet->SetRotation(level::RotationType::Bottom);                           // turns its own object
  engine::Quat q = plain->transform().localRotation;
  engine::Quat expected = engine::Quat::Euler(0, 0, 180);
  // The same sign-blind comparison as for the shipped spawner, here on the object that carries the
  // component because there is no MainObject to turn.
  EXPECT_NEAR(std::abs(q.x * expected.x + q.y * expected.y + q.z * expected.z + q.w * expected.w),
              1.0f, 1e-4);
}

TEST_F(DisperserTest, ABrokenTemplateFieldIsReportedWithItsPlace) {
  using nlohmann::json;
  // Four ways to break a field: a value of the wrong type, a name that is not a field, a single
  // value where a list belongs, and a path that leads to no object. The template has one
  // component, hence the index 0 in each message.
  const std::pair<json, const char*> cases[] = {
      {json{{"type", "Disperser"}, {"MainObject", 3}},
       "components[0]: MainObject: expected the path of an object inside the template"},
      {json{{"type", "Disperser"}, {"SpawnerSprite", json::array()}},
       "components[0]: SpawnerSprite: is not a field of this component"},
      {json{{"type", "Disperser"}, {"SpawnersSprite", "Sprites/Items/spiral"}},
       "components[0]: SpawnersSprite: expected an array"},
      {json{{"type", "Disperser"}, {"MainObject", "Nowhere"}},
       "components[0]: no matching object at path \"Nowhere\""},
  };
  for (const auto& [component, error] : cases) {
    SCOPED_TRACE(component.dump());
    std::vector<std::string> errors;
    json t = {{"name", "Spawner"}, {"components", json::array({component})}};
    // One bad field refuses the whole template: the result is null and not an object with that
    // field left out.
    EXPECT_EQ(engine::BuildTemplate(g.f.world(), t, "Prefabs/Broken.json", errors), nullptr);
    bool found = false;
    // rfind with position 0 tests that the error starts with the file's name; the message may
    // follow anywhere after it. Other errors in the list do no harm, as one match is enough.
    for (const std::string& e : errors)
      found =
          found || (e.rfind("Prefabs/Broken.json: ", 0) == 0 && e.find(error) != std::string::npos);
    EXPECT_TRUE(found) << (errors.empty() ? "no error" : errors.front());
  }
}

}  // namespace
}  // namespace gumdrop::spawner
