// The goal kinds: made by their class name, and each taking its amount from the level it is in.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "level/FieldData.h"
#include "level/LevelData.h"
#include "level/SubTargetContainer.h"
#include "targets/CollectItems.h"
#include "targets/Ingredients.h"
#include "targets/JellyBlock.h"
#include "targets/TargetFactory.h"

namespace gumdrop::targets {
namespace {

using level::SquareTypes;

// A level of `fieldCount` fields; `cell` gives each cell its block and obstacle.
level::LevelData LevelOf(int fieldCount, int cellsPerField,
                         const std::function<void(level::SquareBlocks&, int)>& cell = {}) {
  level::LevelData l;
  // The number runs on across fields instead of starting again in each. In LevelOf(2, 4) the first
  // field holds cells 0 to 3 and the second 4 to 7, so cell 5 is the second cell of the second
  // field.
  int n = 0;
  for (int f = 0; f < fieldCount; ++f) {
    level::FieldData field;
    // One row of cellsPerField columns matches the number of squares assigned below. Change the
    // three together.
    field.maxCols = cellsPerField;
    field.maxRows = 1;
    // Without a callback the cells stay at their defaults, which is enough where a test needs just
    // the number of fields.
    field.levelSquares.assign(static_cast<size_t>(cellsPerField), level::SquareBlocks{});
    for (level::SquareBlocks& c : field.levelSquares)
      if (cell) cell(c, n++);
    l.fields.push_back(field);
  }
  return l;
}

TEST(TargetFactory, GoalClassesAreMadeByFullName) {
  // The names come from the factory's own list, so a newly added kind is tested here without a new
  // row. Only the size check after the loop must then be raised.
  for (const std::string& kind : TargetFactory::Kinds()) {
    auto t = TargetFactory::Create("Gumdrop.Scripts.TargetScripts." + kind);
    ASSERT_NE(t, nullptr) << kind;
    EXPECT_EQ(t->ClassName(), kind);
    EXPECT_EQ(t->ToString(), "Gumdrop.Scripts.TargetScripts." + kind);
  }
  EXPECT_EQ(TargetFactory::Kinds().size(), 6u);
  EXPECT_EQ(TargetFactory::Create("CollectItems"), nullptr) << "the prefix is needed";
  EXPECT_EQ(TargetFactory::CreateByKind("Chocolate"), nullptr);
}

TEST(TargetFactory, KindNamesAreExactAndACopyKeepsItsKindAndAmounts) {
  // The match is exact: other case, a trailing space or the full prefixed name is refused.
  // IsKnownKind and CreateByKind must give the same answer for each name.
  const std::pair<const char*, bool> names[] = {
      {"CollectItems", true},   {"Stars", true},
      {"SugarSquare", true},    {"collectitems", false},
      {"CollectItems ", false}, {"", false},
      {"Target", false},        {"Gumdrop.Scripts.TargetScripts.Stars", false},
  };
  for (auto [name, known] : names) {
    EXPECT_EQ(TargetFactory::IsKnownKind(name), known) << '"' << name << '"';
    EXPECT_EQ(TargetFactory::CreateByKind(name) != nullptr, known) << '"' << name << '"';
  }
  EXPECT_EQ(TargetFactory::Create("Gumdrop.Scripts.TargetScripts."), nullptr) << "no kind name";

  auto original = TargetFactory::CreateByKind("Ingredients");
  original->amount = 4;
  original->subTargetContainers.emplace_back("Items/Ingredient", 4,
                                             "Sprites/Targets/ingredient_01");
  // The original's sub-goal is changed after the copy is made. 4 - 4 leaves 0 there, so a shared
  // list would show 0 in the copy instead of 4.
  auto copy = original->DeepCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->ClassName(), "Ingredients");
  // The class name alone is just text. The cast proves that the copied object really is an
  // Ingredients and was not cut down to its base.
  EXPECT_NE(dynamic_cast<Ingredients*>(copy.get()), nullptr);
  EXPECT_EQ(copy->amount, 4);
  original->subTargetContainers[0].changeCount(-4);
  EXPECT_EQ(copy->subTargetContainers.at(0).count, 4) << "the copy shares its sub-goals";
}

TEST(TargetKinds, EachKindTakesItsAmountFromTheLevel) {
  // Two fields of four cells: cells 0 and 5 jelly, 1 and 6 a solid block, 2 a solid obstacle
  // over an empty cell, 3 and 7 sugar.
  level::LevelData level = LevelOf(2, 4, [](level::SquareBlocks& c, int n) {
    if (n == 0 || n == 5) c.block = SquareTypes::JellyBlock;
    if (n == 1 || n == 6) c.block = SquareTypes::SolidBlock;
    // The block of cell 2 is left at its default, so this cell counts through its obstacle alone.
    // That makes three for SolidBlock: cells 1, 2 and 6.
    if (n == 2) c.obstacle = SquareTypes::SolidBlock;
    if (n == 3 || n == 7) c.block = SquareTypes::SugarSquare;
  });
  struct Case {
    const char* kind;
    int firstSubGoal;  // the first sub-goal's count afterwards
  };
  const Case cases[] = {{"JellyBlock", 2}, {"SolidBlock", 3}, {"SugarSquare", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    auto goal = TargetFactory::CreateByKind(c.kind);
    // No count in this level gives 99 or 7. The 99 must be overwritten by InitTarget, while the 7
    // shows that the second sub-goal was left alone.
    goal->subTargetContainers = {SubTargetContainer("", 99, ""), SubTargetContainer("", 7, "")};
    goal->InitTarget(level);
    EXPECT_EQ(goal->subTargetContainers[0].count, c.firstSubGoal);
    EXPECT_EQ(goal->subTargetContainers[1].count, 7) << "only the first sub-goal is counted";

    auto bare = TargetFactory::CreateByKind(c.kind);
    bare->InitTarget(level);  // no sub-goal to write into
    EXPECT_TRUE(bare->subTargetContainers.empty());
  }
  auto jelly = TargetFactory::CreateByKind("JellyBlock");
  jelly->InitTarget(level);
  EXPECT_EQ(jelly->description, "Spread the jelly everywhere");

  auto stars = TargetFactory::CreateByKind("Stars");
  stars->subTargetContainers = {SubTargetContainer("", 5, "")};
  stars->InitTarget(level);
  EXPECT_EQ(stars->amount, 0) << "the stars goal takes nothing from the level";
  EXPECT_EQ(stars->subTargetContainers[0].count, 5);
}

TEST(TargetKinds, CollectingGoalsAddTheirSubGoalsAndIngredientsCountPerField) {
  // The squares play no part in the amounts below, which are sums over the sub-goals. The three
  // fields matter for the per-field list of the ingredients goal.
  level::LevelData level = LevelOf(3, 1);
  auto collect = std::make_shared<CollectItems>();
  collect->subTargetContainers = {
      SubTargetContainer("Items/Item", 10, "Sprites/Targets/candy_red"),
      SubTargetContainer("Items/Item", 5, "Sprites/Targets/candy_blue")};
  collect->InitTarget(level);
  EXPECT_EQ(collect->CountTarget(), 15);
  EXPECT_EQ(collect->GetCount("Sprites/Targets/candy_blue"), 5);
  EXPECT_EQ(collect->GetCount("Sprites/Targets/candy_green"), 15)
      << "no such picture: the whole amount";
  EXPECT_EQ(collect->GetCount(""), 15) << "an empty name matches no sub-goal";

  auto huge = std::make_shared<CollectItems>();
  // INT32_MAX + 2 does not fit in 32 bits, and signed overflow is undefined in C++, so the sum has
  // to be capped before it is stored.
  huge->subTargetContainers = {SubTargetContainer("", INT32_MAX, ""),
                               SubTargetContainer("", 2, "")};
  huge->InitTarget(level);
  EXPECT_EQ(huge->amount, INT32_MAX) << "the sum is capped, not wrapped";
  huge->subTargetContainers[1].changeCount(INT32_MAX);
  EXPECT_EQ(huge->subTargetContainers[1].count, INT32_MAX) << "a large step is capped, not wrapped";

  Ingredients ingredients;
  ingredients.subTargetContainers = {SubTargetContainer("Items/Ingredient", 3, ""),
                                     SubTargetContainer("Items/Ingredient", 2, "")};
  // Both amounts become 3 + 2 = 5, and the list of finished ingredients gets one zero for each of
  // the three fields.
  ingredients.InitTarget(level);
  EXPECT_EQ(ingredients.amount, 5);
  EXPECT_EQ(ingredients.destAmount, 5);
  EXPECT_EQ(ingredients.fulledCountPerLevel, (std::vector<int32_t>{0, 0, 0})) << "one per field";
}

TEST(TargetKinds, SubGoalCountNeverGoesBelowZero) {
  SubTargetContainer sub("Items/Item", 4, "Sprites/Targets/candy_red");
  EXPECT_EQ(sub.preCount, 4);
  // 4 - 10 would be -6 but is stored as 0. The next step therefore starts from 0 and gives 2, not
  // -4, and preCount follows count each time.
  sub.changeCount(-10);
  EXPECT_EQ(sub.count, 0);
  EXPECT_EQ(sub.preCount, 0);
  sub.changeCount(2);
  EXPECT_EQ(sub.count, 2);
  EXPECT_EQ(sub.preCount, 2);
}

}  // namespace
}  // namespace gumdrop::targets
