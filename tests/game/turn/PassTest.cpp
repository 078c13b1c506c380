// What a resolution pass shows and tidies besides destroying and falling: the hint goes off as
// the move begins, the goal counters are refreshed once the field is still, a big cascade gets
// its praise and a field without moves its notice.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ai/AI.h"
#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "game/turn/HandLaidLevel.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/TextLabel.h"
#include "items/Item.h"
#include "level/LevelData.h"
#include "pool/ObjectPooler.h"
#include "support/GameHarness.h"
#include "targets/FieldGoalCounter.h"
#include "targets/TargetCounter.h"

namespace gumdrop {
namespace {

using blocks::Square;
using core::LevelManager;
using items::Item;
using level::GameState;

// Level 1 in play with its candies laid out by hand (see HandLaidLevel).
class PassTest : public turn_tests::HandLaidLevel {
 protected:
  // Row 8 reads A A B A from column 1, with three more lines stacked above that land in turn.
  void LayOutTripleCascade() {
    for (int col = 1; col < 5; ++col) game->PlaceItem("Item", col, 8, col == 3 ? 0 : 4);
    for (int col = 1; col < 4; ++col) {
      game->PlaceItem("Item", col, 7, 1);
      game->PlaceItem("Item", col, 6, 2);
      game->PlaceItem("Item", col, 5, 3);
    }
  }
  int WordsShowing() const {
    int n = 0;
    for (auto& w : lm->gratzWords) n += w && w->activeSelf();
    return n;
  }
};

TEST_F(PassTest, AMoveSwitchesTheHintOffAndEndsAHintPulseOnTheCandies) {
  ai::AI* ai = ai::AI::THIS;
  ASSERT_NE(ai, nullptr);
  Item* hinted = At(4, 4);
  engine::Animator* anim = hinted->anim.get();
  ASSERT_NE(anim, nullptr);
  anim->SetTrigger("tip");
  game->Step(10);  // a sixth of a second into the pulse
  ASSERT_TRUE(anim->IsInState("Tip"));
  engine::Transform* sprite = hinted->gameObject()->Find("Sprite")
                                  ? &hinted->gameObject()->Find("Sprite")->transform()
                                  : nullptr;
  ASSERT_NE(sprite, nullptr);
  ASSERT_GT(sprite->localScale->x, 1.01f) << "the pulse swells the candy";
  At(2, 2)->anim->SetTrigger("tip");  // a pulse asked for but not yet begun
  ai->allowShowTip = true;

  lm->FindMatches();
  EXPECT_FALSE(ai->allowShowTip) << "the hint is off while the move resolves";
  game->Step();
  EXPECT_FALSE(anim->IsInState("Tip"));
  EXPECT_FLOAT_EQ(sprite->localScale->x, 1.0f) << "the candy is back to its size";
  EXPECT_FALSE(At(2, 2)->anim->IsTriggerSet("tip"));
  EXPECT_FALSE(At(2, 2)->anim->IsInState("Tip"));
  ASSERT_TRUE(game->StepUntilStill());
}

// Stands for the fields' goal pictures: every question about them is counted and answered.
class CountingField : public targets::FieldGoalCounter {
 public:
  int asked = 0;
  int32_t CountGoalPictures(const targets::TargetCounter&, bool) override {
    ++asked;
    return 7;
  }
  int32_t CountSpreadLeft(const targets::TargetCounter&, bool, int32_t& available) override {
    ++asked;
    available = 42;
    return 40;
  }
};

TEST_F(PassTest, TheGoalCountersAreRefreshedWhenTheFieldIsStill) {
  targets::TargetContainer jelly;
  jelly.name = "Jelly";
  jelly.collectAction = level::CollectingTypes::Spread;
  jelly.setCount = level::SetCount::FromLevel;
  auto counter = std::make_shared<targets::TargetCounter>(
      "", 0, std::vector<const engine::Sprite*>{}, -1, jelly, false, targets::TargetObject{},
      lm->levelData.get());
  lm->levelData->TargetCounters.push_back(counter);
  CountingField fake;
  targets::FieldGoalCounter* previous = targets::FieldGoalCounter::Current();
  targets::FieldGoalCounter::SetCurrent(&fake);

  lm->FindMatches();
  game->Step();
  EXPECT_EQ(fake.asked, 0) << "not while the pass still waits for the field";
  ASSERT_TRUE(game->StepUntilStill());
  EXPECT_GE(fake.asked, 1);
  EXPECT_EQ(counter->countALlsquares, 42) << "the jelly goal knows the squares there are now";
  targets::FieldGoalCounter::SetCurrent(previous);
  std::erase(lm->levelData->TargetCounters, counter);
}

TEST_F(PassTest, ABigCascadeShowsOnePraiseWordForAWhile) {
  ASSERT_GE(lm->gratzWords.size(), 2u) << "the level screen has its praise words";
  EXPECT_EQ(WordsShowing(), 0);
  LayOutTripleCascade();
  ASSERT_TRUE(game->Swap(3, 8, 4, 8));
  ASSERT_TRUE(game->StepUntil([&] { return WordsShowing() > 0; }, 600));
  EXPECT_EQ(WordsShowing(), 1);
  for (auto& w : lm->gratzWords) {
    auto* text = w->GetComponent<engine::TextLabel>();
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->text.empty());
  }
  ASSERT_TRUE(game->StepUntil([&] { return WordsShowing() == 0; }, 180)) << "the word goes again";
}

TEST_F(PassTest, AFieldWithNoMoveLeftShowsItsNoticeBeforeTheReshuffle) {
  engine::SceneObject* notice = lm->NoMoreMatches.get();
  ASSERT_NE(notice, nullptr) << "the level screen has the notice";
  EXPECT_FALSE(notice->activeSelf());
  auto* text = notice->GetComponent<engine::TextLabel>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "No more matches");
  lm->NoMatches();
  EXPECT_TRUE(notice->activeSelf());
  ASSERT_TRUE(game->StepUntilState(GameState::Playing, 600));
  ASSERT_TRUE(game->StepUntil([&] { return !notice->activeSelf(); }, 180))
      << "the notice goes again";
}

}  // namespace
}  // namespace gumdrop
