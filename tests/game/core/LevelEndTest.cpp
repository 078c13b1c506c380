// The end of a level: judging after a turn, the end-of-level bonus, the continue offer, stars
// and what a won level keeps in the settings store.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "core/ScriptedSwap.h"
#include "field/FieldBoard.h"
#include "gui/Menu.h"
#include "gui/MenuReference.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/MemorySettingsBackend.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/SettingsStore.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/World.h"
#include "items/BombFailedAnimation.h"
#include "items/Item.h"
#include "items/itemTimeBomb.h"
#include "level/CrosssceneData.h"
#include "level/LevelData.h"
#include "purse/InitScript.h"
#include "support/GameHarness.h"
#include "targets/TargetCounter.h"

namespace gumdrop {
namespace {

using core::LevelManager;
using harness::GameHarness;
using level::GameState;

// Every goal of the level in play has `left` to go (counted by hand, as level 1's are).
void LeaveOnGoal(LevelManager& lm, int left) {
  for (const auto& c : lm.levelData->TargetCounters) c->count = c->preCount = left;
}

// Meets every goal of the level outside a move: the last one landing judges the level at once.
void MeetGoals(GameHarness& game) {
  engine::World::Scope in(game.world());
  for (const auto& c : game.levelManager()->levelData->TargetCounters) c->changeCount(-c->count);
}

// Plays level 1 to the field's first still moment.
std::unique_ptr<GameHarness> InPlay(GameHarness::Options o = {}) {
  auto game = std::make_unique<GameHarness>(std::move(o));
  EXPECT_TRUE(game->PlayLevel(1));
  EXPECT_TRUE(game->StepUntilStill());
  return game;
}

// --- stars ---

TEST(LevelEnd, StarsFollowTheScoreAndNeverGoDownWithinALevel) {
  auto game = InPlay();
  engine::World::Scope in(game->world());
  LevelManager& lm = *game->levelManager();
  lm.levelData->star1 = 1000;
  lm.levelData->star2 = 2000;
  lm.levelData->star3 = 3000;
  struct Case {
    int score;
    int stars;
  };
  // In order: the score only grows in a level; the last row checks a lower score keeps 3.
  const Case cases[] = {{0, 0}, {999, 0}, {1000, 1}, {2500, 2}, {3000, 3}, {10, 3}};
  for (const Case& c : cases) {
    LevelManager::Score = c.score;
    lm.CheckStars();
    EXPECT_EQ(lm.stars, c.stars) << "score " << c.score;
  }
}

// --- judging ---

TEST(LevelEnd, JudgingATurnTable) {
  struct Case {
    const char* what;
    int limit;
    bool goalsMet;
    bool bombAtZero;
    GameState expected;
  };
  const Case cases[] = {
      {"goals met with moves left", 6, true, false, GameState::PreWinAnimations},
      {"goals met just as the limit runs out: the win comes first", 0, true, false,
       GameState::PreWinAnimations},
      {"limit used up, goals open", 0, false, false, GameState::PreFailed},
      {"a negative limit counts as used up", -2, false, false, GameState::PreFailed},
      {"moves left, goals open", 6, false, false, GameState::Playing},
      {"a bomb at 0 with moves left", 6, false, true, GameState::BombFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto game = InPlay();
    engine::World::Scope in(game->world());
    LevelManager& lm = *game->levelManager();
    LeaveOnGoal(lm, c.goalsMet ? 0 : 3);
    items::Item* bombItem = nullptr;
    if (c.bombAtZero) {
      bombItem = game->PlaceItem("TimeBomb", 4, 4);
      ASSERT_NE(bombItem, nullptr);
      auto* bomb = bombItem->GetComponent<items::itemTimeBomb>();
      ASSERT_NE(bomb, nullptr);
      bomb->timer = 0;
    }
    lm.levelData->limit = c.limit;
    lm.CheckWinLose();
    EXPECT_EQ(lm.gameStatus(), c.expected) << level::EnumName(lm.gameStatus());
    if (c.limit <= 0) {
      EXPECT_EQ(lm.levelData->limit, 0);
    }
  }
}

// Level 3's second field is not to be reshuffled but to hand play on to the next field when it
// has no move; it is the last one, though: left without a move and with moves to spend, it is
// reshuffled after all rather than leaving the level standing still for good.
TEST(LevelEnd, ALastFieldThatWouldHandPlayOnWhenStuckIsReshuffledInstead) {
  auto game = std::make_unique<GameHarness>();
  ASSERT_TRUE(game->PlayLevel(3));
  ASSERT_TRUE(game->StepUntilStill());
  {
    engine::World::Scope in(game->world());
    LevelManager& lm = *game->levelManager();
    lm.SetGameStatus(GameState::ChangeSubLevel);
  }
  ASSERT_TRUE(game->StepUntilState(GameState::Playing, 600));
  ASSERT_TRUE(game->StepUntilStill());
  engine::World::Scope in(game->world());
  LevelManager& lm = *game->levelManager();
  ASSERT_EQ(lm.currentSubLevel, 2);
  ASSERT_TRUE(lm.field()->fieldData.noRegenLevel);
  ASSERT_TRUE(lm.field()->fieldData.switchSublevelNoMatch);
  const int reshuffles = lm.noMatchSounds;
  lm.NoMatches();
  EXPECT_EQ(lm.noMatchSounds, reshuffles + 1) << "the field is not reshuffled";
  EXPECT_EQ(lm.currentSubLevel, 2);
  ASSERT_TRUE(game->StepUntilState(GameState::Playing, 600));
  EXPECT_FALSE(lm.noTip);
}

TEST(LevelEnd, TheLastGoalLandingOutsideAMoveEndsTheLevelAtOnce) {
  auto game = InPlay();
  MeetGoals(*game);
  EXPECT_EQ(game->state(), GameState::PreWinAnimations);
}

TEST(LevelEnd, TheLastGoalLandingDuringAMoveWaitsForTheEndOfTheTurn) {
  auto game = InPlay();
  {
    engine::World::Scope in(game->world());
    game->levelManager()->SetDragBlocked(true);
  }
  MeetGoals(*game);
  EXPECT_EQ(game->state(), GameState::Playing) << "judged in the middle of a move";
}

// --- the end-of-level bonus ---

// The moves counter as the trails land: from `limit` down, then 0.
std::vector<int> LimitsDuringBonus(GameHarness& game, int limit, level::LIMIT type) {
  {
    engine::World::Scope in(game.world());
    LevelManager& lm = *game.levelManager();
    lm.levelData->limitType = type;
    lm.levelData->limit = limit;
  }
  MeetGoals(game);
  std::vector<int> seen;
  EXPECT_TRUE(game.StepUntil(
      [&] {
        const int now = game.levelManager()->levelData->limit;
        if (seen.empty() || seen.back() != now) seen.push_back(now);
        return game.state() == GameState::Win;
      },
      6000));
  return seen;
}

TEST(LevelEnd, EightMovesLeftSendFiveTrailsThenTheLimitIsZero) {
  auto game = InPlay();
  std::vector<int> limits = LimitsDuringBonus(*game, 8, level::LIMIT::MOVES);
  EXPECT_EQ(limits, (std::vector<int>{8, 7, 6, 5, 4, 3, 0}));
}

TEST(LevelEnd, InATimedLevelTheTrailsLeaveTheSecondsAlone) {
  auto game = InPlay();
  std::vector<int> limits = LimitsDuringBonus(*game, 40, level::LIMIT::TIME);
  EXPECT_EQ(limits, (std::vector<int>{40, 0}));
}

TEST(LevelEnd, ATapDuringTheBonusPaysTheMovesLeftAsPoints) {
  auto game = InPlay();
  {
    engine::World::Scope in(game->world());
    LevelManager& lm = *game->levelManager();
    lm.levelData->limit = 4;
    lm.levelData->colorLimit = 5;
    lm.levelData->star1 = 10;
    lm.levelData->star2 = 20;
    lm.levelData->star3 = 1000000;
    LevelManager::Score = 0;
    lm.stars = 0;
    lm.skipWin = true;  // the tap came before the bonus began
  }
  // The draw the bonus will make next from the shared generator.
  engine::Random copy = engine::Random::Shared();
  const int r = copy.Range(500, 3000);
  MeetGoals(*game);
  ASSERT_TRUE(game->StepUntilState(GameState::Win, 600));
  LevelManager& lm = *game->levelManager();
  EXPECT_EQ(LevelManager::Score.get(), 4 * r / 5);
  EXPECT_EQ(lm.stars, 2) << "the stars were not counted again after the points";
  EXPECT_FALSE(lm.skipWin);
}

// --- saving progress ---

TEST(LevelEnd, StoredStarsAndScoreAreOnlyRaisedAndTheReachedLevelOnlyFromTheTop) {
  struct Case {
    const char* what;
    int storedStars, storedScore, storedReached;
    int level, stars, score;
    int expectStars, expectScore, expectReached;
  };
  const Case cases[] = {
      {"fewer stars than before", 3, 9000, 8, 3, 2, 4000, 3, 9000, 8},
      {"more stars and points", 1, 100, 4, 3, 2, 4000, 2, 4000, 4},
      {"the highest level reached", 0, 0, 3, 3, 1, 50, 1, 50, 4},
      {"a first win", 0, 0, 0, 1, 3, 7000, 3, 7000, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameHarness game;
    engine::World::Scope in(game.world());
    game.SetInt(LevelManager::StarsKey(c.level), c.storedStars);
    game.SetInt(LevelManager::ScoreKey(c.level), c.storedScore);
    game.SetInt("ReachedLevel", c.storedReached);
    LevelManager& lm = *game.levelManager();
    lm.currentLevel = c.level;
    lm.stars = c.stars;
    LevelManager::Score = c.score;
    lm.SaveProgress();
    EXPECT_EQ(game.GetInt(LevelManager::StarsKey(c.level)), c.expectStars);
    EXPECT_EQ(game.GetInt(LevelManager::ScoreKey(c.level)), c.expectScore);
    EXPECT_EQ(game.GetInt("ReachedLevel"), c.expectReached);
  }
  EXPECT_EQ(LevelManager::StarsKey(7), "Level.007.StarsCount");
  EXPECT_EQ(LevelManager::StarsKey(1000), "Level.1000.StarsCount");
  EXPECT_EQ(LevelManager::ScoreKey(12), "Score12");
}

// --- the continue offer ---

// How long the continue offer's banner takes to leave once the offer is answered.
float BannerLength(GameHarness& game) {
  engine::World::Scope in(game.world());
  gui::Menu* menu = gui::MenuReference::Find("PreFailed");
  auto* anim = menu ? menu->gameObject()->GetComponent<engine::Animator>() : nullptr;
  return anim ? anim->StateLength("bannerFailed") : -1;
}

TEST(LevelEnd, PayingForTheOfferAddsFiveMovesAndPlayGoesOn) {
  auto game = InPlay();
  purse::InitScript::SetGems(10);
  {
    engine::World::Scope in(game->world());
    game->levelManager()->FailedCost = 10;
    game->levelManager()->levelData->limit = 0;
    game->levelManager()->CheckWinLose();
  }
  ASSERT_EQ(game->state(), GameState::PreFailed);
  ASSERT_TRUE(game->StepUntil([&] { return game->MenuShowing("PreFailed"); }, 400));
  const float banner = BannerLength(*game);
  ASSERT_GT(banner, 0.2f) << "the offer has no banner to leave with";
  ASSERT_TRUE(game->PressPlay("PreFailed"));
  EXPECT_EQ(game->levelManager()->levelData->limit, 5);
  EXPECT_EQ(purse::InitScript::GetGems(), 0);
  // The banner leaves first: play goes on once it has, and the offer is closed.
  EXPECT_EQ(game->state(), GameState::PreFailed);
  ASSERT_TRUE(game->PressPlay("PreFailed"));  // a second press is not paid again
  EXPECT_EQ(purse::InitScript::GetGems(), 0);
  game->StepSeconds(banner - 0.1f);
  EXPECT_EQ(game->state(), GameState::PreFailed);
  ASSERT_TRUE(game->StepUntilState(GameState::Playing, 30));
  EXPECT_EQ(game->levelManager()->levelData->limit, 5);
  EXPECT_FALSE(game->MenuShowing("PreFailed"));
}

TEST(LevelEnd, TooFewGemsOpenTheShopAndKeepTheOffer) {
  auto game = InPlay();
  purse::InitScript::SetGems(3);
  {
    engine::World::Scope in(game->world());
    game->levelManager()->FailedCost = 10;
    game->levelManager()->levelData->limit = 0;
    game->levelManager()->CheckWinLose();
  }
  ASSERT_TRUE(game->StepUntil([&] { return game->MenuShowing("PreFailed"); }, 400));
  ASSERT_TRUE(game->PressPlay("PreFailed"));
  EXPECT_EQ(game->state(), GameState::PreFailed);
  EXPECT_TRUE(game->MenuShowing("GemsShop"));
  EXPECT_TRUE(game->MenuShowing("PreFailed"));
  EXPECT_EQ(purse::InitScript::GetGems(), 3);
}

// A bomb of level 1's field that has gone off: its counter at 0, red and pulsing.
items::itemTimeBomb* SpentBomb(GameHarness& game, int col, int row) {
  items::Item* item = game.PlaceItem("TimeBomb", col, row);
  if (!item) return nullptr;
  auto* bomb = item->GetComponent<items::itemTimeBomb>();
  if (!bomb) return nullptr;
  bomb->timer = 0;
  bomb->UpdateTimer();
  bomb->Warning();
  return bomb;
}

engine::TextLabel* BombCounter(items::itemTimeBomb& bomb) {
  return bomb.gameObject()->GetComponentInChildren<engine::TextLabel>(true);
}

TEST(LevelEnd, ContinuingAfterABombGivesEveryBombFiveTurnsButNoMoves) {
  auto game = InPlay();
  purse::InitScript::SetGems(50);
  items::itemTimeBomb* bomb = nullptr;
  engine::Color calm{};
  {
    engine::World::Scope in(game->world());
    items::Item* item = game->PlaceItem("TimeBomb", 3, 3);
    ASSERT_NE(item, nullptr);
    bomb = item->GetComponent<items::itemTimeBomb>();
    ASSERT_NE(bomb, nullptr);
    ASSERT_NE(BombCounter(*bomb), nullptr);
    calm = BombCounter(*bomb)->color;
    bomb->timer = 0;
    bomb->UpdateTimer();
    bomb->Warning();
    ASSERT_NE(BombCounter(*bomb)->color, calm);
    game->levelManager()->levelData->limit = 7;
    game->levelManager()->CheckWinLose();
  }
  ASSERT_EQ(game->state(), GameState::BombFailed);
  ASSERT_TRUE(game->StepUntil([&] { return game->MenuShowing("PreFailed"); }, 400));
  ASSERT_TRUE(game->PressPlay("PreFailed"));
  EXPECT_EQ(bomb->timer, 5);
  ASSERT_TRUE(game->StepUntilState(GameState::Playing, 60));
  EXPECT_EQ(bomb->timer, 5);
  EXPECT_EQ(game->levelManager()->levelData->limit, 7);
  // The bomb is drawn afresh: its counter shows the new turns and is no longer red.
  engine::World::Scope in(game->world());
  engine::TextLabel* counter = BombCounter(*bomb);
  EXPECT_EQ(counter->text, "5");
  EXPECT_EQ(counter->color, calm);
  EXPECT_TRUE(counter->enabled());
}

TEST(LevelEnd, GivingUpOnABombOfferBurstsEverySpentBombBeforeTheGameIsOver) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> spent;  // squares of the bombs at 0
    bool oneStillTicking;                    // and a bomb with turns left at (6, 6)
  };
  const Case cases[] = {
      {"one bomb", {{3, 3}}, false},
      {"two bombs, and one with turns left that does not burst", {{2, 2}, {5, 3}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto game = InPlay();
    std::vector<items::itemTimeBomb*> spent;
    items::itemTimeBomb* ticking = nullptr;
    {
      engine::World::Scope in(game->world());
      for (auto [col, row] : c.spent) {
        spent.push_back(SpentBomb(*game, col, row));
        ASSERT_NE(spent.back(), nullptr);
      }
      if (c.oneStillTicking) {
        items::Item* item = game->PlaceItem("TimeBomb", 6, 6);
        ASSERT_NE(item, nullptr);
        ticking = item->GetComponent<items::itemTimeBomb>();
        ticking->timer = 4;
      }
      game->levelManager()->levelData->limit = 7;
      game->levelManager()->CheckWinLose();
    }
    ASSERT_EQ(game->state(), GameState::BombFailed);
    ASSERT_TRUE(game->StepUntil([&] { return game->MenuShowing("PreFailed"); }, 400));
    game->ClearEventLog();
    const float banner = BannerLength(*game);
    ASSERT_TRUE(game->PressClose("PreFailed"));
    // The banner leaves, then the bombs burst: the game is not over yet, the limit is spent.
    EXPECT_EQ(game->state(), GameState::BombFailed);
    game->StepSeconds(banner + 0.05f);
    EXPECT_EQ(game->state(), GameState::BombFailed);
    EXPECT_EQ(game->levelManager()->levelData->limit, 0);
    for (items::itemTimeBomb* bomb : spent) {
      EXPECT_FALSE(BombCounter(*bomb)->enabled()) << "a spent bomb does not burst";
    }
    if (ticking) {
      EXPECT_TRUE(BombCounter(*ticking)->enabled()) << "a bomb with turns left bursts";
    }
    // The game is over once a burst is over: that bomb is gone from the field.
    auto burst = [&] {
      engine::World::Scope in(game->world());
      return static_cast<int>(std::count_if(spent.begin(), spent.end(), [](auto* b) {
        return b->template GetComponent<items::Item>()->square.get() == nullptr;
      }));
    };
    ASSERT_TRUE(game->StepUntil([&] { return game->state() != GameState::BombFailed; }, 600));
    EXPECT_EQ(game->state(), GameState::GameOver);
    EXPECT_GE(burst(), 1);
    EXPECT_TRUE(game->MenuShowing("MenuFailed"));
    if (ticking) {
      engine::World::Scope in(game->world());
      EXPECT_NE(ticking->GetComponent<items::Item>()->square.get(), nullptr);
    }
    const std::vector<GameState>& states = game->StateLog();
    EXPECT_EQ(std::count(states.begin(), states.end(), GameState::GameOver), 1);
  }
}

// Level 3's first field covered in jelly while a bomb stands at 0: the level moves on to its
// second field and fails on the bomb in the same judgement. The camera's arrival on the new
// field must not start play under the continue offer.
TEST(LevelEnd, ABombFailingAsTheFieldChangesKeepsTheOfferWhenTheCameraArrives) {
  auto game = std::make_unique<GameHarness>();
  ASSERT_TRUE(game->PlayLevel(3));
  ASSERT_TRUE(game->StepUntilStill());
  {
    engine::World::Scope in(game->world());
    LevelManager& lm = *game->levelManager();
    ASSERT_NE(SpentBomb(*game, 0, 7), nullptr);
    for (blocks::Square* sq : lm.field()->GetSquares())
      if (sq->type == level::SquareTypes::EmptySquare)
        sq->SetType(level::SquareTypes::JellyBlock, 1, level::SquareTypes::NONE, 1);
    ASSERT_TRUE(lm.levelData->IsTargetReachedSublevel());
    game->ClearEventLog();
    lm.CheckWinLose();
    EXPECT_EQ(lm.currentSubLevel, 2);
  }
  ASSERT_EQ(game->state(), GameState::BombFailed);
  game->StepSeconds(4.0f);  // the camera has long reached the second field
  EXPECT_EQ(game->state(), GameState::BombFailed);
  EXPECT_TRUE(game->MenuShowing("PreFailed"));
  const std::vector<GameState>& states = game->StateLog();
  EXPECT_EQ(std::count(states.begin(), states.end(), GameState::Playing), 0);
  // Continuing from the offer plays the second field.
  purse::InitScript::SetGems(50);
  ASSERT_TRUE(game->PressPlay("PreFailed"));
  EXPECT_TRUE(game->StepUntilState(GameState::Playing, 120));
}

TEST(LevelEnd, GivingUpWhenTheLimitRanOutEndsTheGameOnceTheBannerHasLeft) {
  auto game = InPlay();
  {
    engine::World::Scope in(game->world());
    game->levelManager()->levelData->limit = 0;
    game->levelManager()->CheckWinLose();
  }
  ASSERT_EQ(game->state(), GameState::PreFailed);
  ASSERT_TRUE(game->StepUntil([&] { return game->MenuShowing("PreFailed"); }, 400));
  // The banner waits at its point while the player thinks it over.
  game->StepSeconds(5.0f);
  EXPECT_EQ(game->state(), GameState::PreFailed);
  const float banner = BannerLength(*game);
  ASSERT_GT(banner, 0.2f);
  ASSERT_TRUE(game->PressClose("PreFailed"));
  EXPECT_EQ(game->state(), GameState::PreFailed);
  EXPECT_FALSE(game->MenuShowing("MenuFailed"));
  game->StepSeconds(banner - 0.1f);
  EXPECT_EQ(game->state(), GameState::PreFailed);
  ASSERT_TRUE(game->StepUntilState(GameState::GameOver, 30));
  EXPECT_TRUE(game->MenuShowing("MenuFailed"));
}

// The give-up burst of a bomb cut short (the bomb taken off the field, or its burst stopped)
// still ends the game instead of leaving the level waiting in its offer.
TEST(LevelEnd, ABombBurstCutShortStillEndsTheGame) {
  struct Case {
    const char* what;
    void (*cut)(items::itemTimeBomb&);
  };
  const Case cases[] = {
      {"the bomb taken back by the pool",
       [](items::itemTimeBomb& b) { b.gameObject()->SetActive(false); }},
      {"its burst stopped",
       [](items::itemTimeBomb& b) {
         b.gameObject()->world()->Destroy(b.GetComponent<items::BombFailedAnimation>());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto game = InPlay();
    items::itemTimeBomb* bomb = nullptr;
    {
      engine::World::Scope in(game->world());
      bomb = SpentBomb(*game, 3, 3);
      ASSERT_NE(bomb, nullptr);
      game->levelManager()->levelData->limit = 7;
      game->levelManager()->CheckWinLose();
    }
    ASSERT_EQ(game->state(), GameState::BombFailed);
    ASSERT_TRUE(game->StepUntil([&] { return game->MenuShowing("PreFailed"); }, 400));
    ASSERT_TRUE(game->PressClose("PreFailed"));
    // The burst has begun (its counter is off): cut it short.
    ASSERT_TRUE(game->StepUntil([&] { return !BombCounter(*bomb)->enabled(); }, 120));
    {
      engine::World::Scope in(game->world());
      ASSERT_NE(bomb->GetComponent<items::BombFailedAnimation>(), nullptr);
      c.cut(*bomb);
    }
    ASSERT_TRUE(game->StepUntilState(GameState::GameOver, 600));
    EXPECT_TRUE(game->MenuShowing("MenuFailed"));
  }
}

// --- a life back ---

TEST(LevelEnd, AWonLevelGivesOneLifeBackBelowTheCapUnlessLivesGoEveryGame) {
  struct Case {
    const char* what;
    int livesAtTheWin;
    bool losingLifeEveryGame;
    int expected;
  };
  const Case cases[] = {
      {"below the cap", 2, false, 3},
      {"one below the cap", 4, false, 5},
      {"at the cap", 5, false, 5},
      {"lives are lost every game", 2, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto game = InPlay();
    {
      engine::World::Scope in(game->world());
      ASSERT_NE(purse::InitScript::Instance, nullptr);
      ASSERT_EQ(purse::InitScript::Instance->CapOfLife, 5);
      purse::InitScript::Instance->losingLifeEveryGame = c.losingLifeEveryGame;
    }
    game->SetLives(c.livesAtTheWin);
    MeetGoals(*game);
    ASSERT_TRUE(game->StepUntilState(GameState::Win, 6000));
    game->StepSeconds(2.0f);
    EXPECT_EQ(game->Lives(), c.expected);
  }
}

// --- end to end ---

// Plays simple swaps until the level leaves play or `swaps` are made.
void PlaySwaps(GameHarness& game, int swaps) {
  for (int i = 0; i < swaps && game.state() == GameState::Playing; ++i) {
    {
      engine::World::Scope in(game.world());
      core::CellSwap s;
      LevelManager& lm = *game.levelManager();
      if (!core::FindSimpleSwap(*lm.field(), s) || !core::ScriptedSwap(lm, s)) break;
    }
    game.StepUntil([&] { return game.state() != GameState::Playing || game.FieldStill(); }, 3000);
  }
}

TEST(LevelEnd, Level1WonByPlayEndsInTheCompletionWindowAndKeepsItsStarsWhenKilledAtOnce) {
  // The store's "disk": what is on it survives the game being killed.
  std::shared_ptr<engine::MemorySettingsBackend::Disk> disk;
  GameHarness::Options o;
  o.presetSettings = [&] {
    auto backend = std::make_unique<engine::MemorySettingsBackend>();
    disk = backend->disk();
    ASSERT_TRUE(
        engine::Settings::SetStore(std::make_unique<engine::SettingsStore>(std::move(backend))));
  };
  auto game = InPlay(o);
  {
    engine::World::Scope in(game->world());
    LevelManager& lm = *game->levelManager();
    LeaveOnGoal(lm, 1);  // one red and one blue candy to go
    lm.levelData->star1 = 1;
  }
  PlaySwaps(*game, 30);
  ASSERT_TRUE(game->StepUntilState(GameState::Win, 6000));
  EXPECT_TRUE(game->MenuShowing("MenuComplete"));
  EXPECT_TRUE(level::CrosssceneData::win.get());
  const int stars = game->levelManager()->stars;
  EXPECT_GE(stars, 1);
  // Killed now: only what reached the disk counts.
  ASSERT_TRUE(disk);
  ASSERT_TRUE(disk->values.count(LevelManager::StarsKey(1)));
  EXPECT_EQ(disk->values.at(LevelManager::StarsKey(1)).intValue, stars);
  EXPECT_EQ(disk->values.at("ReachedLevel").intValue, 2);
  EXPECT_EQ(disk->values.at(LevelManager::ScoreKey(1)).intValue, LevelManager::Score.get());
  // Closing the window leads back to the map, on the next level.
  ASSERT_TRUE(game->PressClose("MenuComplete"));
  EXPECT_EQ(game->GetInt("OpenLevel"), 2);
  ASSERT_TRUE(game->StepUntilState(GameState::Map, 600));
}

TEST(LevelEnd, Level1LostByPlayEndsInTheFailureWindowAndGoesBackToTheMap) {
  auto game = InPlay();
  {
    engine::World::Scope in(game->world());
    game->levelManager()->levelData->limit = 2;
  }
  PlaySwaps(*game, 2);
  ASSERT_EQ(game->state(), GameState::PreFailed);
  ASSERT_TRUE(game->StepUntil([&] { return game->MenuShowing("PreFailed"); }, 400));
  ASSERT_TRUE(game->PressClose("PreFailed"));
  ASSERT_TRUE(game->StepUntilState(GameState::GameOver, 120));
  EXPECT_TRUE(game->MenuShowing("MenuFailed"));
  ASSERT_TRUE(game->PressClose("MenuFailed"));
  EXPECT_EQ(game->state(), GameState::Map);
  EXPECT_EQ(game->GetInt(LevelManager::StarsKey(1)), 0) << "a lost level earned stars";
}

}  // namespace
}  // namespace gumdrop
