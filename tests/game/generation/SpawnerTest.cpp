// Refilling entry squares: a plain candy falls in at once, a spawner throws its specials by
// their chances and never the same special twice running, and the spawner's picture shows what
// it throws (the picture's own rules are tested in tests/game/spawner).
#include <gtest/gtest.h>

#include <vector>

#include "blocks/Square.h"
#include "field/FieldBoard.h"
#include "game/generation/GenerationFixture.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "items/Item.h"
#include "spawner/Disperser.h"

namespace gumdrop::gentest {
namespace {

using blocks::Square;
using items::Item;
using level::ItemsTypes;
using level::Spawners;

struct Tally {
  int first = 0, second = 0, none = 0;
  bool repeatedSpecial = false;
};

Tally DrawMany(Square* sq, const level::SingleSpawn& s, int n) {
  Tally t;
  Spawners last = Spawners::None;
  for (int i = 0; i < n; ++i) {
    Spawners k = sq->getSpawnersProbability(s);
    if (k == Spawners::None)
      ++t.none;
    else if (k == s.SpawnersType)
      ++t.first;
    else if (k == s.SpawnersType_2)
      ++t.second;
    else
      ADD_FAILURE() << "a kind the spawner does not have";
    if (k != Spawners::None && k == last) t.repeatedSpecial = true;
    last = k;
  }
  return t;
}

TEST(Spawner, TwoKindsComeByTheirChancesAndNeverTwiceRunning) {
  GenerationFixture g(false, 2024);
  field::FieldBoard* field = g.Build(1, 1);
  Square* sq = field->GetSquare(0, 0);
  // Multicolour at 0.1, marmalade at 0.2: draws below 0.2 are marmalades, up to 0.2999
  // multicolours. A special equal to the last one turns into a plain candy, which lowers the
  // rates to 0.2 × 0.8 = 0.16 and about 0.1 × 0.9 = 0.09.
  const int n = 20000;
  Tally t = DrawMany(sq, Spawn(Spawners::MULTICOLOR, 0.1f, Spawners::MARMALADE, 0.2f), n);
  EXPECT_NEAR(t.second / double(n), 0.16, 0.01) << "marmalade";
  EXPECT_NEAR(t.first / double(n), 0.09, 0.01) << "multicolour";
  EXPECT_FALSE(t.repeatedSpecial);
}

TEST(Spawner, OneKindMayRepeat) {
  GenerationFixture g(false, 2025);
  field::FieldBoard* field = g.Build(1, 1);
  Square* sq = field->GetSquare(0, 0);
  const int n = 10000;
  Tally t = DrawMany(sq, Spawn(Spawners::TimeBomb, 0.5f, Spawners::None, 0), n);
  EXPECT_NEAR(t.first / double(n), 0.5, 0.02);
  EXPECT_TRUE(t.repeatedSpecial);
  EXPECT_EQ(sq->Prev, Spawners::None) << "a spawner of one kind keeps no memory";
  Tally never = DrawMany(sq, Spawn(Spawners::None, 0, Spawners::None, 0), 1000);
  EXPECT_EQ(never.none, 1000);
}

TEST(Spawner, KindsMapToTheItemsTheyThrow) {
  const std::pair<Spawners, ItemsTypes> cases[] = {
      {Spawners::SpiralBlock, ItemsTypes::SPIRAL},
      {Spawners::TimeBomb, ItemsTypes::TimeBomb},
      {Spawners::Ingredient, ItemsTypes::INGREDIENT},
      {Spawners::HORIZONTAL_STRIPED, ItemsTypes::HORIZONTAL_STRIPED},
      {Spawners::VERTICAL_STRIPED, ItemsTypes::VERTICAL_STRIPED},
      {Spawners::MARMALADE, ItemsTypes::MARMALADE},
      {Spawners::MULTICOLOR, ItemsTypes::MULTICOLOR},
      {Spawners::None, ItemsTypes::NONE},
  };
  for (auto [k, t] : cases) EXPECT_EQ(Square::SpawnedKind(k), t) << level::EnumName(k);
}

TEST(Spawner, AnEmptiedEntryRefillsAtOnceAndASpawnerThrowsItsSpecial) {
  GenerationFixture g(true, 31);
  field::FieldBoard* field = g.Build(3, 4, [](level::SquareBlocks& cell, int col, int row) {
    if (row == 0 && col == 2)
      cell.spawners = {Spawn(Spawners::MULTICOLOR, 1.0f, Spawners::None, 0)};
  });
  ASSERT_TRUE(g.Settle(field));

  // A plain entry: a candy falls in from one square above.
  Square* entry = field->GetSquare(0, 0);
  Item* old = entry->item.get();
  pool::ObjectPooler::Instance->PutBack(old->gameObject());
  entry->SetItem(nullptr);
  Item* fresh = entry->item.get();
  ASSERT_NE(fresh, nullptr) << "refilled in the same frame";
  EXPECT_EQ(fresh->currentType, ItemsTypes::NONE);
  EXPECT_TRUE(fresh->justCreatedItem);

  // The spawner: its picture shows a multicolour, and it throws one (chance 1 less a hair).
  Square* spawner = field->GetSquare(2, 0);
  ASSERT_TRUE(spawner->isSpawnerPoint);
  spawner::Disperser* d = spawner->Spawner.get();
  ASSERT_NE(d, nullptr) << "the spawner's picture";
  ASSERT_GE(d->slots.size(), 2u);
  EXPECT_TRUE(d->slots[0]->enabled());
  ASSERT_NE(d->slots[0]->sprite, nullptr);
  EXPECT_EQ(d->slots[0]->sprite->path, "Sprites/Items/multicolor_0");
  EXPECT_FALSE(d->slots[1]->enabled()) << "no second kind";
  pool::ObjectPooler::Instance->PutBack(spawner->item->gameObject());
  spawner->SetItem(nullptr);
  ASSERT_NE(spawner->item, nullptr);
  EXPECT_EQ(spawner->item->currentType, ItemsTypes::MULTICOLOR);
  EXPECT_EQ(d->throws, 1);
  auto* anim = d->gameObject()->GetComponent<engine::Animator>();
  ASSERT_NE(anim, nullptr);
  g.f.world().Step();
  EXPECT_TRUE(anim->IsInState("Throw")) << anim->CurrentStateName();

  // A square below the entries asks nothing: only entries refill.
  Square* inner = field->GetSquare(1, 2);
  pool::ObjectPooler::Instance->PutBack(inner->item->gameObject());
  inner->SetItem(nullptr);
  EXPECT_EQ(inner->item, nullptr);
}

}  // namespace
}  // namespace gumdrop::gentest
