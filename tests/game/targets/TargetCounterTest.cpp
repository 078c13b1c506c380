// Counting a live goal: amounts set by hand, amounts the fields still show, the stars goal's
// thresholds, and the picture the goal panel shows.
#include <gtest/gtest.h>

#include <climits>

#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/World.h"
#include "level/LevelData.h"
#include "targets/FieldGoalCounter.h"
#include "targets/TargetCounter.h"

namespace gumdrop::targets {
namespace {

using level::CollectingTypes;
using level::SetCount;

// What the fields show, as the level controller would report it; installed while it lives.
class FakeFields : public FieldGoalCounter {
 public:
  // The earlier counter is saved by the initializer, which runs before the body installs this one.
  // Swapping the two would save the fake itself.
  FakeFields() : previous_(Current()) { SetCurrent(this); }
  // Putting the earlier counter back keeps one test's numbers out of the next. Nested fakes must
  // end in reverse order of creation, as local objects do.
  ~FakeFields() override { SetCurrent(previous_); }

  // Tests set these numbers directly, also after a counter has been built. They start at zero, so
  // a test sets just what it needs.
  int32_t pictures = 0;        // on all fields
  int32_t picturesHere = 0;    // on the current field
  int32_t spreadLeft = 0;      // squares still without jelly, all fields
  int32_t spreadLeftHere = 0;  // the same on the current field
  int32_t availableSquares = 0;

  // The counter passed in is ignored, so each goal asking gets the same number. Only subLevel
  // chooses between the current field and all of them.
  int32_t CountGoalPictures(const TargetCounter&, bool subLevel) override {
    return subLevel ? picturesHere : pictures;
  }
  // The number of available squares is written on both paths, whichever count is returned.
  int32_t CountSpreadLeft(const TargetCounter&, bool subLevel, int32_t& available) override {
    available = availableSquares;
    return subLevel ? spreadLeftHere : spreadLeft;
  }

 private:
  // Not owned, just remembered so that the destructor can put it back.
  FieldGoalCounter* previous_;
};

TargetContainer Kind(const char* name, SetCount setCount, CollectingTypes action,
                     bool canSwitch = false) {
  // Fields not set here keep their defaults, so a kind in these tests differs by its name, where
  // its amount comes from, its action and the switch flag.
  TargetContainer k;
  k.name = name;
  k.setCount = setCount;
  k.collectAction = action;
  k.CanSwithSublevel = canSwitch;
  return k;
}

TargetCounter Counter(const TargetContainer& kind, int32_t count, TargetObject goal = {},
                      const level::LevelData* level = nullptr,
                      std::vector<const engine::Sprite*> extra = {}) {
  // The template path is the same for all kinds built here, because the amounts do not depend on
  // it; the last test covers paths. The picture list is taken by value and moved on.
  return TargetCounter("Blocks/SolidBlock", count, std::move(extra), -1, kind, false, goal, level);
}

TEST(TargetCounter, TheAmountComesFromTheGoalOrFromWhatTheFieldsShow) {
  FakeFields fields;
  // The numbers 3, 5, 7 and 30 all differ, so a wrong result shows at once which source it was
  // taken from.
  fields.pictures = 5;
  fields.spreadLeft = 7;
  fields.availableSquares = 30;
  struct Case {
    const char* what;
    SetCount setCount;
    CollectingTypes action;
    int32_t expected;
  };
  // Manually keeps the 3 passed in, whatever the action. With FromLevel, Destroy and Clear take
  // the 5 pictures and Spread takes the 7 squares left, while ReachBottom still keeps the 3.
  const Case cases[] = {
      {"by hand, destroy", SetCount::Manually, CollectingTypes::Destroy, 3},
      {"by hand, spread", SetCount::Manually, CollectingTypes::Spread, 3},
      {"from the level, destroy", SetCount::FromLevel, CollectingTypes::Destroy, 5},
      {"from the level, clear", SetCount::FromLevel, CollectingTypes::Clear, 5},
      {"from the level, spread", SetCount::FromLevel, CollectingTypes::Spread, 7},
      {"from the level, reach the bottom", SetCount::FromLevel, CollectingTypes::ReachBottom, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TargetCounter counter = Counter(Kind("SolidBlock", c.setCount, c.action), 3);
    EXPECT_EQ(counter.count, c.expected);
    EXPECT_EQ(counter.Savecount, c.expected);
    EXPECT_EQ(counter.preCount, c.expected);
    EXPECT_EQ(counter.collectingAction, c.action);
  }
  TargetCounter spread =
      Counter(Kind("JellyBlock", SetCount::FromLevel, CollectingTypes::Spread), 0);
  EXPECT_EQ(spread.countALlsquares, 30) << "the spread goal learns how many squares there are";

  // What the fields show is asked again each time, not kept from the start.
  TargetCounter blocks =
      Counter(Kind("SolidBlock", SetCount::FromLevel, CollectingTypes::Destroy), 0);
  // The counter was built while the fake showed 5, and changeCount is not called in between. The
  // answer can turn from false to true only because the fields are asked again.
  fields.pictures = 1;
  EXPECT_FALSE(blocks.IsTotalTargetReached());
  fields.pictures = 0;
  EXPECT_TRUE(blocks.IsTotalTargetReached());
}

TEST(TargetCounter, WithoutFieldsAGoalCountedOnThemHasNothingLeft) {
  // The test means nothing if a field counter is still installed, so it stops here in that case.
  // It relies on FakeFields restoring the earlier one.
  ASSERT_EQ(FieldGoalCounter::Current(), nullptr);
  // The 9 passed in is not used as a fallback: a goal counted on the fields gets 0 when there are
  // none to ask.
  TargetCounter blocks =
      Counter(Kind("SolidBlock", SetCount::FromLevel, CollectingTypes::Destroy), 9);
  EXPECT_EQ(blocks.count, 0);
  TargetCounter jelly =
      Counter(Kind("JellyBlock", SetCount::FromLevel, CollectingTypes::Spread), 9);
  EXPECT_EQ(jelly.count, 0);
  EXPECT_EQ(jelly.countALlsquares, 0);
  TargetCounter candies =
      Counter(Kind("CollectItems", SetCount::Manually, CollectingTypes::Destroy), 9);
  EXPECT_EQ(candies.count, 9) << "a goal set by hand needs no field";
}

TEST(TargetCounter, AFieldIsDoneWhenItShowsNoneOrWhenTheGoalMaySwitchFieldsAnyway) {
  FakeFields fields;
  // Four on all fields but none on the current one separates the two questions: this field is
  // done, the whole goal is not.
  fields.pictures = 4;
  fields.picturesHere = 0;
  TargetCounter blocks =
      Counter(Kind("SolidBlock", SetCount::FromLevel, CollectingTypes::Destroy), 0);
  EXPECT_TRUE(blocks.IsTargetReachedSublevel()) << "none left on this field";
  EXPECT_FALSE(blocks.IsTotalTargetReached()) << "four left on the others";
  fields.picturesHere = 2;
  EXPECT_FALSE(blocks.IsTargetReachedSublevel());

  // The current field still shows 2 pictures, so the true answer here comes from the switch flag
  // and not from the count.
  TargetCounter switching =
      Counter(Kind("SolidBlock", SetCount::FromLevel, CollectingTypes::Destroy, true), 0);
  EXPECT_TRUE(switching.IsTargetReachedSublevel());

  // The picture numbers stay at 4 and 2. A spread goal that asked for pictures by mistake would
  // fail the check for the current field.
  fields.spreadLeft = 6;
  fields.spreadLeftHere = 0;
  TargetCounter jelly =
      Counter(Kind("JellyBlock", SetCount::FromLevel, CollectingTypes::Spread), 0);
  EXPECT_TRUE(jelly.IsTargetReachedSublevel());
  EXPECT_FALSE(jelly.IsTotalTargetReached());
}

TEST(TargetCounter, ChangingTheCountStaysWithinZeroAndTheLargestAmount) {
  TargetCounter c = Counter(Kind("CollectItems", SetCount::Manually, CollectingTypes::Destroy), 3);
  // 3 - 5 is stored as 0, so adding 4 afterwards gives 4 and not 2.
  c.changeCount(-5);
  EXPECT_EQ(c.count, 0);
  EXPECT_EQ(c.preCount, 0);
  // No fields are installed here: a goal set by hand is reached through its own count.
  EXPECT_TRUE(c.IsTotalTargetReached());
  c.changeCount(4);
  EXPECT_EQ(c.count, 4);
  EXPECT_EQ(c.preCount, 4);
  EXPECT_EQ(c.Savecount, 3) << "the starting amount is kept";
  c.changeCount(INT32_MAX);
  EXPECT_EQ(c.count, INT32_MAX) << "capped, not wrapped";
}

TEST(TargetCounter, AStarsGoalInScoreTakesTheLevelsThresholdForItsStars) {
  level::LevelData level;
  level.star1 = 1000;
  level.star2 = 3000;
  level.star3 = 6000;
  struct Case {
    bool inScore;
    int32_t stars;
    int32_t expected;
    bool showScores;
  };
  // With the score wanted, 2 stars become star2, which is 3000. For 4 stars there is no threshold,
  // so count stays 4, yet showScores is still true.
  const Case cases[] = {
      {true, 1, 1000, true}, {true, 2, 3000, true},
      {true, 3, 6000, true}, {true, 4, 4, true},  // no such threshold: the number stays
      {false, 2, 2, false},                       // counted in stars
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stars " << c.stars << (c.inScore ? " in score" : ""));
    TargetObject goal;
    goal.CountDrawer.count = c.stars;
    goal.ShowTheScoreForStar.ShowTheScore = c.inScore;
    TargetCounter counter =
        Counter(Kind("Stars", SetCount::Manually, CollectingTypes::Destroy), c.stars, goal, &level);
    EXPECT_TRUE(counter.IsTargetStars());
    EXPECT_EQ(counter.count, c.expected);
    EXPECT_EQ(counter.showScores, c.showScores);
  }
  TargetObject goal;
  goal.CountDrawer.count = 2;
  goal.ShowTheScoreForStar.ShowTheScore = true;
  TargetCounter noLevel =
      Counter(Kind("Stars", SetCount::Manually, CollectingTypes::Destroy), 2, goal, nullptr);
  EXPECT_EQ(noLevel.count, 2) << "without a level there is no threshold to take";
  // Goal and level are the same as for a stars goal that would turn 2 into 3000. The kind's name
  // is the one thing that differs, and it keeps the count at 2.
  TargetCounter notStars =
      Counter(Kind("CollectItems", SetCount::Manually, CollectingTypes::Destroy), 2, goal, &level);
  EXPECT_EQ(notStars.count, 2);
  EXPECT_FALSE(notStars.showScores);
}

TEST(TargetCounter, ThePanelShowsTheGoalsMarkedPictureElseTheFirstOne) {
  engine::World world;  // the sprites come from this game's resource store
  engine::Resources::SetDataRoot(GUMDROP_TEST_DATA_DIR);
  auto redSprite = engine::Resources::LoadSprite("Sprites/Targets/candy_red");
  auto blueSprite = engine::Resources::LoadSprite("Sprites/Targets/candy_blue");
  // The counter is given raw pointers, so redSprite and blueSprite must stay alive as long as the
  // counters that use them.
  const engine::Sprite* red = redSprite.get();
  const engine::Sprite* blue = blueSprite.get();
  // Stops before the comparisons, where two missing sprites would look equal and let a wrong
  // choice pass.
  ASSERT_NE(red, nullptr);
  ASSERT_NE(blue, nullptr);
  TargetContainer kind = Kind("CollectItems", SetCount::Manually, CollectingTypes::Destroy);

  TargetCounter plain = Counter(kind, 1, {}, nullptr, {red, blue});
  EXPECT_EQ(plain.extraObject, red);
  EXPECT_EQ(plain.extraObjects.size(), 2u);

  TargetObject marked;
  // The mark is on the second picture and blue is second in the list passed below, so taking the
  // first one would give red and fail.
  marked.sprites = {{"Sprites/Targets/candy_red", false}, {"Sprites/Targets/candy_blue", true}};
  TargetCounter withMark = Counter(kind, 1, marked, nullptr, {red, blue});
  EXPECT_EQ(withMark.extraObject, blue);

  // The goal still marks its second picture, but the list is empty. The choice has to end in null
  // and not read past the end of the list.
  TargetCounter none = Counter(kind, 1, marked, nullptr, {});
  EXPECT_EQ(none.extraObject, nullptr) << "no pictures of its own: nothing to show";
}

TEST(TargetCounter, TheTemplateNameIsTheLastPartOfItsPath) {
  TargetContainer kind = Kind("SolidBlock", SetCount::Manually, CollectingTypes::Destroy);
  // The name is what follows the last slash, or the whole path if it has none. An empty path gives
  // an empty name and counts as having no template.
  const std::pair<const char*, const char*> cases[] = {
      {"Blocks/SolidBlock", "SolidBlock"}, {"Items/Deep/Item", "Item"}, {"Item", "Item"}, {"", ""}};
  for (auto [path, name] : cases) {
    // Built directly because the Counter helper has a fixed template path.
    TargetCounter c(path, 1, {}, -1, kind, false, {}, nullptr);
    EXPECT_EQ(c.TemplateName(), name) << path;
    EXPECT_EQ(c.HasTemplate(), *path != '\0') << path;
  }
}

}  // namespace
}  // namespace gumdrop::targets
