// The life clock: lives earned while the player was away, lives coming back while the map shows,
// the clock's text, and a lost level's life coming back across a restart of the program.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/World.h"
#include "purse/DateText.h"
#include "purse/InitScript.h"
#include "purse/LIFESAddCounter.h"
#include "purse/ServerTime.h"
#include "support/GameHarness.h"

namespace gumdrop::purse {
namespace {

using namespace std::chrono;
using engine::Settings;

const DateTime kNow = DateTime{sys_days{year{2026} / 3 / 10}} + hours{12};

DateTime SecondsBefore(double s) {
  return kNow - microseconds(static_cast<int64_t>(s * 1e6));
}

harness::GameHarness::Options Returning(int lives, float timer, std::string exitText) {
  harness::GameHarness::Options o;
  o.deviceTime = kNow;
  o.presetSettings = [=] {
    Settings::SetInt("Lauched", 1);
    Settings::SetInt("Lifes", lives);
    Settings::SetFloat("RestLifeTimer", timer);
    Settings::SetString("DateOfExit", exitText);
  };
  return o;
}

float Timer(harness::GameHarness& game) {
  engine::World::Scope in(game.world());
  return InitScript::RestLifeTimer;
}

// With the defaults a life takes 960 s; the player had 2 of 5. The clock of the first frames
// (well under a second) is within the tolerance.
TEST(LifeClock, LivesEarnedWhileAwayAreCountedOnStart) {
  struct Case {
    const char* what;
    int lives;
    float timer;
    std::string exit;
    int expectLives;
    float expectTimer;
  };
  const Case cases[] = {
      {"never left", 2, 100, "", 2, 100},
      {"less than the time left", 2, 100, FormatDate(SecondsBefore(60)), 2, 40},
      {"the next life within one period", 2, 100, FormatDate(SecondsBefore(500)), 3, 560},
      {"several periods", 2, 100, FormatDate(SecondsBefore(1500)), 4, 520},
      {"most of a period left over", 2, 900, FormatDate(SecondsBefore(2000)), 4, 820},
      {"beyond the cap", 2, 100, FormatDate(SecondsBefore(4000)), 5, 960},
      {"a clock that went backwards", 2, 100, FormatDate(kNow + hours{1}), 2, 100},
      {"an exit time this build can't read", 2, 100, "12/24/2026 9:57:31 PM", 2, 100},
      {"a stored timer beyond one period", 2, 5000, "", 2, 960},
      {"a negative stored timer", 2, -20, "", 3, 960},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::GameHarness game(Returning(c.lives, c.timer, c.exit));
    game.Step(3);
    EXPECT_EQ(game.Lives(), c.expectLives);
    EXPECT_NEAR(Timer(game), c.expectTimer, 1.0f);
    engine::World::Scope in(game.world());
    LIFESAddCounter* clock = game.world().FindObjectOfType<LIFESAddCounter>();
    ASSERT_NE(clock, nullptr) << "the map's purse bar has the life clock";
    EXPECT_EQ(clock->startTimer, c.expectLives < 5) << "the clock counts while below the cap";
  }
}

TEST(LifeClock, ALifeArrivesWhenTheClockPassesOneSecondAndTheCapShowsFull) {
  harness::GameHarness game(Returning(3, 2.5f, ""));
  game.Step(2);
  ASSERT_EQ(game.Lives(), 3);
  game.StepSeconds(1.0f);  // the clock reaches 1.5 s
  EXPECT_EQ(game.Lives(), 3);
  game.StepSeconds(0.6f);  // ... and passes 1 s
  EXPECT_EQ(game.Lives(), 4);
  EXPECT_NEAR(Timer(game), 960 + 0.9f, 0.1f);
  EXPECT_EQ(game.GetInt("Lifes"), 4) << "written at once";

  engine::World::Scope in(game.world());
  LIFESAddCounter* clock = game.world().FindObjectOfType<LIFESAddCounter>();
  ASSERT_NE(clock, nullptr);
  ASSERT_NE(clock->text.get(), nullptr);
  EXPECT_EQ(clock->text->text, "16:00");
  game.SetLives(5);
  game.Step(1);
  EXPECT_EQ(clock->text->text, "FULL");
}

TEST(LifeClock, TheClockTextShowsHoursOnlyWhenThePeriodHasThem) {
  EXPECT_EQ(LIFESAddCounter::ClockText(3725, true), "01:02:05");
  EXPECT_EQ(LIFESAddCounter::ClockText(125, false), "02:05");
  EXPECT_EQ(LIFESAddCounter::ClockText(59.9f, false), "00:59");
}

// The player loses a level (a life is spent), sees the clock count on the map, leaves the game,
// and comes back after one period: the life is back.
TEST(LifeClock, ALostLevelsLifeComesBackAfterThePeriodAcrossARestart) {
  std::string exit;
  float timer = 0;
  int lives = 0;
  {
    harness::GameHarness game(Returning(5, 0, ""));
    ASSERT_TRUE(game.PlayLevel(1));
    ASSERT_TRUE(game.LoseLevel());
    ASSERT_TRUE(game.StepUntilState(level::GameState::Map));
    game.Step(5);
    EXPECT_EQ(game.Lives(), 4);
    const float before = Timer(game);
    game.StepSeconds(2);
    EXPECT_LT(Timer(game), before - 1.5f) << "the clock counts on the map";
    game.world().SetApplicationPaused(true);  // the player leaves
    engine::World::Scope in(game.world());
    exit = Settings::GetString("DateOfExit", "");
    timer = Settings::GetFloat("RestLifeTimer", -1);
    lives = Settings::GetInt("Lifes", -1);
  }
  ASSERT_TRUE(ParseDate(exit)) << exit;
  EXPECT_EQ(lives, 4);
  ASSERT_GT(timer, 0);
  ASSERT_LE(timer, 960);

  harness::GameHarness::Options later = Returning(lives, timer, exit);
  later.deviceTime = *ParseDate(exit) + seconds(static_cast<int>(timer) - 30);
  {
    harness::GameHarness game(later);
    game.Step(3);
    EXPECT_EQ(game.Lives(), 4) << "30 s still to go";
    EXPECT_NEAR(Timer(game), 30, 1.5f);
  }
  later.deviceTime = *ParseDate(exit) + seconds(static_cast<int>(timer) + 10);
  harness::GameHarness game(later);
  game.Step(3);
  EXPECT_EQ(game.Lives(), 5) << "the period is over: the life is back";
}

}  // namespace
}  // namespace gumdrop::purse
