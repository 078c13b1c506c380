// The interface counters and the limit's caption, on labels made in a headless game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LevelManager.h"
#include "gui/Counter_.h"
#include "gui/MovesLabel.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/TextLabel.h"
#include "level/LevelData.h"
#include "purse/InitScript.h"
#include "support/GameHarness.h"
#include "system/SoundBase.h"
#include "targets/TargetCounter.h"

namespace gumdrop {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::TextLabel;
using gui::Counter_;
using harness::GameHarness;
using level::GameState;

constexpr Color kPink{1.0f, 0.5176f, 0.8706f, 1.0f};
constexpr Color kPlum{0.5804f, 0.2392f, 0.3725f, 1.0f};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

struct Label {
  SceneObject* object = nullptr;
  TextLabel* text = nullptr;
  Counter_* counter = nullptr;
};

// A label as the interface has them: the text first, then the counter that writes it. The text's
// look is set before the counter is enabled, so what the counter changes shows.
Label MakeCounter(GameHarness& game, const std::string& name, const std::string& text = "hello") {
  Label l;
  l.object = game.world().CreateObject(name);
  l.object->transform().localScale = {0.5f, 0.5f, 0.5f};
  l.text = l.object->AddComponent<TextLabel>();
  l.text->text = text;
  l.text->color = kRed;
  l.text->outlineColor = kBlue;
  l.text->fontSize = 52;
  l.counter = l.object->AddComponent<Counter_>();
  return l;
}

// The level screen may carry its own limit label; the clock and the warning sound are measured
// on the test's label alone.
void SilenceOtherLimitLabels(GameHarness& game, const Counter_* keep = nullptr) {
  for (Counter_* c : game.world().FindObjectsOfType<Counter_>())
    if (c != keep && c->gameObject()->name == "Limit") c->gameObject()->SetActive(false);
}

core::LevelManager& Controller(GameHarness& game) {
  return *game.levelManager();
}

TEST(Counter, MovesLeftShowTheirNumberAndTurnPinkBelowSix) {
  GameHarness game;
  ASSERT_TRUE(game.PlayLevel(1));
  ASSERT_EQ(Controller(game).levelData->limitType, level::LIMIT::MOVES);
  SilenceOtherLimitLabels(game);
  struct Case {
    int limit;
    const char* text;
    Color color;
    Color outline;
    bool alert;
  };
  const Case cases[] = {
      {20, "20", Color::White(), kBlue, false}, {6, "6", Color::White(), kBlue, false},
      {5, "5", kPink, Color::White(), true},    {1, "1", kPink, Color::White(), true},
      {0, "0", kPink, Color::White(), true},    {-3, "0", kPink, Color::White(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.limit));
    Controller(game).levelData->limit = c.limit;
    Label l = MakeCounter(game, "Limit");
    EXPECT_EQ(l.text->text, c.text) << "shown as soon as the label is enabled";
    EXPECT_FALSE(l.counter->alert) << "enabling leaves the warning flag down until a refresh";
    l.counter->UpdateText();
    EXPECT_EQ(l.text->text, c.text);
    EXPECT_EQ(l.text->color, c.color);
    EXPECT_EQ(l.text->outlineColor, c.outline);
    EXPECT_EQ(l.counter->alert, c.alert);
    EXPECT_EQ(l.object->transform().localScale, (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(l.text->fontSize, 52) << "the moves keep the label's font size";
    EXPECT_EQ(Controller(game).levelData->limit, c.limit) << "moves are not a clock";
    game.world().Destroy(l.object);
  }
  // The warning look goes once moves are given back (an extra-moves booster).
  Controller(game).levelData->limit = 3;
  Label l = MakeCounter(game, "Limit");
  l.counter->UpdateText();
  ASSERT_TRUE(l.counter->alert);
  Controller(game).levelData->limit = 8;
  game.StepSeconds(0.6f);  // one refresh
  EXPECT_EQ(l.text->text, "8");
  EXPECT_FALSE(l.counter->alert);
  EXPECT_EQ(l.text->color, Color::White());
}

TEST(Counter, SecondsLeftShowAsMinutesAndSecondsInTheClockLook) {
  GameHarness game;
  ASSERT_TRUE(game.PlayLevel(2));
  ASSERT_EQ(Controller(game).levelData->limitType, level::LIMIT::TIME);
  SilenceOtherLimitLabels(game);
  // Paused: the clock stands still and the last seconds have no warning.
  Controller(game).SetGameStatus(GameState::Pause);
  system::SoundBase::Reset();
  struct Case {
    int limit;
    const char* text;
  };
  const Case cases[] = {{125, "02:05"},
                        {90, "01:30"},
                        {60, "01:00"},
                        {59, "00:59"},
                        {5, "00:05"},
                        {0, "00:00"},
                        {6000, "100:00"},
                        // past zero while a move was being resolved
                        {-2, "00:00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.limit));
    Controller(game).levelData->limit = c.limit;
    Label l = MakeCounter(game, "Limit");
    EXPECT_EQ(l.text->text, c.text);
    EXPECT_FLOAT_EQ(l.object->transform().localScale->x, 0.68f);
    EXPECT_FLOAT_EQ(l.object->transform().localScale->y, 0.68f);
    EXPECT_FLOAT_EQ(l.object->transform().localScale->z, 0.68f);
    EXPECT_EQ(l.text->fontSize, 80);
    EXPECT_EQ(l.text->color, Color::White());
    EXPECT_EQ(l.text->outlineColor, kPlum);
    EXPECT_EQ(Controller(game).levelData->limit, c.limit);
    game.world().Destroy(l.object);
  }
  EXPECT_EQ(system::SoundBase::Count("timeOut"), 0) << "no warning while the level is not played";
}

TEST(Counter, TheLastSecondsOfPlayWarnAtMostEveryFiveSecondsAndKeepTheirLook) {
  GameHarness game;
  ASSERT_TRUE(game.PlayLevel(2));
  SilenceOtherLimitLabels(game);
  system::SoundBase::Reset();
  core::LevelManager& lm = Controller(game);
  // The clock is held at five seconds left so the level stays in play while the warning is
  // measured.
  lm.levelData->limit = 5;
  Label l = MakeCounter(game, "Limit");
  const double start = game.world().clock.time;
  std::vector<double> heard;
  int count = system::SoundBase::Count("timeOut");
  if (count > 0) heard.push_back(start);
  while (game.world().clock.time < start + 17.0) {
    lm.levelData->limit = 5;
    game.Step();
    ASSERT_EQ(game.state(), GameState::Playing);
    int now = system::SoundBase::Count("timeOut");
    ASSERT_LE(now - count, 1) << "one warning at a time";
    if (now > count) heard.push_back(game.world().clock.time);
    count = now;
  }
  ASSERT_GE(heard.size(), 3u) << "the label was enabled at game time " << start;
  for (size_t i = 1; i < heard.size(); ++i) {
    double gap = heard[i] - heard[i - 1];
    // Refreshes come every half second, so the next warning is due exactly five seconds on;
    // whether that refresh or the one after warns is a matter of rounding of the clock.
    EXPECT_GE(gap, 5.0 - 1e-3) << "warning " << i;
    EXPECT_LE(gap, 5.6) << "warning " << i << ": the next refresh after five seconds warns";
  }
  EXPECT_EQ(l.text->color, kRed) << "the warning keeps the label's colours";
  EXPECT_EQ(l.text->outlineColor, kBlue);
  EXPECT_EQ(l.text->text.substr(0, 3), "00:");

  // Paused in the last seconds: the plain clock look, no warning.
  lm.SetGameStatus(GameState::Pause);
  int before = system::SoundBase::Count("timeOut");
  game.StepSeconds(6.5f);
  EXPECT_EQ(system::SoundBase::Count("timeOut"), before);
  EXPECT_EQ(l.text->color, Color::White());
  EXPECT_EQ(l.text->outlineColor, kPlum);
}

TEST(Counter, TheClockTakesASecondOffEachSecondOfPlayAndRunsOutIntoTheFailure) {
  GameHarness game;
  ASSERT_TRUE(game.PlayLevel(2));
  SilenceOtherLimitLabels(game);
  core::LevelManager& lm = Controller(game);
  const int authored = lm.levelData->limit;
  ASSERT_EQ(authored, 90);
  Label l = MakeCounter(game, "Limit");
  EXPECT_EQ(lm.levelData->limit, authored - 1) << "the first second goes when the label shows";
  game.StepSeconds(10.5f);
  EXPECT_EQ(lm.levelData->limit, authored - 11);
  EXPECT_EQ(l.text->text, "01:19");

  // Not in play, the clock stands still; it goes on once play resumes.
  lm.SetGameStatus(GameState::Pause);
  game.StepSeconds(4.0f);
  EXPECT_EQ(lm.levelData->limit, authored - 11);
  lm.SetGameStatus(GameState::Playing);
  game.StepSeconds(2.0f);
  EXPECT_EQ(lm.levelData->limit, authored - 13);

  // Running out: the controller judges the level as lost.
  lm.levelData->limit = 3;
  game.ClearEventLog();
  ASSERT_TRUE(game.StepUntilState(GameState::PreFailed, 5 * 60));
  EXPECT_EQ(lm.levelData->limit, 0);
  const std::vector<GameState> failed{GameState::PreFailed};
  EXPECT_EQ(game.StateLog(), failed);
  game.StepSeconds(2.0f);
  EXPECT_EQ(lm.levelData->limit, 0) << "no ticking once the level is lost";
}

TEST(Counter, WhileAMoveResolvesTheClockTicksButTheLevelIsJudgedAfterwards) {
  GameHarness game;
  ASSERT_TRUE(game.PlayLevel(2));
  SilenceOtherLimitLabels(game);
  core::LevelManager& lm = Controller(game);
  lm.levelData->limit = 1;
  lm.SetDragBlocked(true);
  Label l = MakeCounter(game, "Limit");
  EXPECT_EQ(lm.levelData->limit, 0);
  EXPECT_EQ(game.state(), GameState::Playing) << "not judged in the middle of a move";
  // The controller lifts a block left by no move after a few seconds; the next tick judges.
  ASSERT_TRUE(game.StepUntilState(GameState::PreFailed, 6 * 60));
  EXPECT_EQ(lm.levelData->limit, 0) << "the judgement sets a used-up limit to 0";
  EXPECT_EQ(l.text->text, "00:00");
}

TEST(Counter, ALimitLabelEnabledOnTheMapRunsNoClockUntilItIsEnabledAgain) {
  GameHarness game;
  SilenceOtherLimitLabels(game);
  Label l = MakeCounter(game, "Limit");
  ASSERT_TRUE(game.PlayLevel(2));
  SilenceOtherLimitLabels(game, l.counter);
  core::LevelManager& lm = Controller(game);
  const int before = lm.levelData->limit;
  game.StepSeconds(3.5f);
  EXPECT_EQ(lm.levelData->limit, before) << "the clock of a label enabled on the map ended there";
  // The level screen shows the label again: its clock starts.
  l.object->SetActive(false);
  l.object->SetActive(true);
  EXPECT_EQ(lm.levelData->limit, before - 1);
  game.StepSeconds(2.5f);
  EXPECT_EQ(lm.levelData->limit, before - 3);
}

TEST(Counter, EachNameShowsItsValueAndOtherNamesKeepTheirText) {
  GameHarness game;
  ASSERT_TRUE(game.PlayLevel(1));
  SilenceOtherLimitLabels(game);
  core::LevelManager& lm = Controller(game);
  core::LevelManager::Score = 340;
  game.SetLives(3);
  game.SetInt("Gems", 17);
  lm.levelData->star1 = 777;
  lm.FailedCost = 15;
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"Score", "340"},
      {"Lifes", "3"},
      {"Gems", "17"},
      {"TargetScore", "777"},
      {"FailedPrice", "15"},
      {"FailedCount", "+5"},
      {"Level", "1"},
      {"Limit", "20"},
      // names that are not a counter's
      {"Banner", "hello"},
      {"score", "hello"},
      {"Limit ", "hello"},
      {"", "hello"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("name \"") + c.name + "\"");
    Label l = MakeCounter(game, c.name, "hello");
    EXPECT_EQ(l.text->text, c.text);
    game.Step();  // the first frame and its refreshes change nothing
    EXPECT_EQ(l.text->text, c.text);
    game.world().Destroy(l.object);
  }
  // The shown values follow the game at the next refresh.
  Label score = MakeCounter(game, "Score");
  core::LevelManager::Score = 1250;
  game.StepSeconds(0.6f);
  EXPECT_EQ(score.text->text, "1250");
  core::LevelManager::Score = 0;
}

TEST(Counter, ALabelLiveSinceTheStartMenuShowsTheLevelThenPlayed) {
  GameHarness game;
  game.OpenLevelFromMap(1);
  Label l = MakeCounter(game, "TargetScore");
  game.Step();  // its first frame: it takes the start menu's record of the level
  ASSERT_EQ(l.text->text, std::to_string(Controller(game).levelData->star1));
  // Starting the level loads a fresh record for play; the start menu's is let go.
  ASSERT_TRUE(game.PlayLevel(1));
  Controller(game).levelData->star1 = 4321;
  game.StepSeconds(0.6f);
  EXPECT_EQ(l.counter->ThisLevelData(), Controller(game).levelData.get());
  EXPECT_EQ(l.text->text, "4321");
}

TEST(Counter, LivesShowNothingWithoutAPurse) {
  GameHarness game;
  game.SetLives(4);
  Label l = MakeCounter(game, "Lifes");
  ASSERT_EQ(l.text->text, "4");
  purse::InitScript* wallet = purse::InitScript::Instance;
  ASSERT_NE(wallet, nullptr);
  purse::InitScript::Instance = nullptr;
  l.counter->UpdateText();
  purse::InitScript::Instance = wallet;
  EXPECT_EQ(l.text->text, "");
}

TEST(Counter, BestScoreIsTheStoredScoreOfTheLevelChosenOnTheMap) {
  GameHarness game;
  struct Case {
    int openLevel;  // 0: not stored
    const char* key;
    int score;
    const char* text;
  };
  const Case cases[] = {
      {3, "Score3", 1200, "Best score:1200"}, {12, "Score12", 45, "Best score:45"},
      {2, "Score3", 1200, "Best score:0"},  // another level's score
      {0, "Score0", 7, "Best score:7"},     // nothing chosen reads level 0
      {0, "Score5", 9, "Best score:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::Settings::DeleteAll();
    if (c.openLevel != 0) game.SetInt("OpenLevel", c.openLevel);
    game.SetInt(c.key, c.score);
    Label l = MakeCounter(game, "BestScore");
    EXPECT_EQ(l.text->text, c.text);
    game.world().Destroy(l.object);
  }
}

TEST(Counter, TheContinueOfferGivesMovesOrSecondsByTheLimit) {
  struct Case {
    int level;
    const char* text;
  };
  const Case cases[] = {{1, "+5"}, {2, "+30"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    GameHarness game;
    game.OpenLevelFromMap(c.level);
    Label l = MakeCounter(game, "FailedCount");
    EXPECT_EQ(l.text->text, c.text);
    game.Step();  // from its first frame it shows the controller's level
    EXPECT_EQ(l.text->text, c.text);
  }
}

TEST(Counter, TheFailedDescriptionNamesTheFirstGoalStillOpen) {
  GameHarness game;
  ASSERT_TRUE(game.PlayLevel(1));
  ASSERT_NE(level::LevelData::THIS, nullptr);
  std::vector<level::IGoalCounter*> goals = level::LevelData::THIS->GetTargetCounters();
  ASSERT_EQ(goals.size(), 2u);
  // Both goals are of one kind; the second is told apart by its own text.
  goals[1]->targetLevel.localization.failed.text = "The blue ones are missing";
  Label l = MakeCounter(game, "FailedDescription", "kept");
  EXPECT_EQ(l.text->text, "You didn't collect all the candies");

  // The first goal met: the second speaks.
  goals[0]->count = 0;
  l.counter->UpdateText();
  EXPECT_EQ(l.text->text, "The blue ones are missing");

  // Every goal met: nothing to blame, the label keeps its text.
  goals[1]->count = 0;
  l.text->text = "kept";
  l.counter->UpdateText();
  EXPECT_EQ(l.text->text, "kept");
}

TEST(Counter, WithoutATextLabelACounterShowsNothing) {
  GameHarness game;
  ASSERT_TRUE(game.PlayLevel(1));
  struct Case {
    const char* name;
  };
  for (const Case c :
       {Case{"Score"}, Case{"Limit"}, Case{"BestScore"}, Case{"FailedDescription"}}) {
    SCOPED_TRACE(c.name);
    SceneObject* o = game.world().CreateObject(c.name);
    auto* counter = o->AddComponent<Counter_>();
    EXPECT_FALSE(counter->txt);
    counter->UpdateText();
    game.StepSeconds(1.0f);
    EXPECT_EQ(o->GetComponent<TextLabel>(), nullptr);
    EXPECT_FALSE(counter->alert);
    game.world().Destroy(o);
  }
  EXPECT_EQ(game.state(), GameState::Playing);
}

// --- the limit's caption ---

SceneObject* MakeCaption(GameHarness& game, const std::string& text = "Moves") {
  SceneObject* o = game.world().CreateObject("MovesCaption");
  o->AddComponent<TextLabel>()->text = text;
  o->AddComponent<gui::MovesLabel>();
  return o;
}

TEST(MovesLabel, TheCaptionFollowsTheLimitOfTheLevelLoaded) {
  struct Case {
    int level;
    const char* caption;
  };
  const Case cases[] = {{1, "Moves"}, {2, "Time"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // Made on the map: it waits for the level to load.
    GameHarness game;
    SceneObject* early = MakeCaption(game, "Moves");
    EXPECT_TRUE(early->GetComponent<gui::MovesLabel>()->Waiting());
    early->GetComponent<TextLabel>()->text = "?";
    game.OpenLevelFromMap(c.level);
    EXPECT_EQ(early->GetComponent<TextLabel>()->text, "?")
        << "the start menu loads no level to play";
    ASSERT_TRUE(game.PlayLevel(c.level));
    EXPECT_EQ(early->GetComponent<TextLabel>()->text, c.caption);

    // Made once the level is loaded: captioned at once, nothing to wait for.
    SceneObject* late = MakeCaption(game, "Moves");
    EXPECT_EQ(late->GetComponent<TextLabel>()->text, c.caption);
    EXPECT_FALSE(late->GetComponent<gui::MovesLabel>()->Waiting());
  }
}

TEST(MovesLabel, ItStopsListeningWhenDisabledOrGoneAndACopyListensForItself) {
  GameHarness game;
  const size_t base = core::LevelManager::OnLevelLoaded.ListenerCount();
  SceneObject* a = MakeCaption(game);
  SceneObject* b = MakeCaption(game);
  EXPECT_EQ(core::LevelManager::OnLevelLoaded.ListenerCount(), base + 2);
  a->SetActive(false);
  EXPECT_EQ(core::LevelManager::OnLevelLoaded.ListenerCount(), base + 1);
  EXPECT_FALSE(a->GetComponent<gui::MovesLabel>()->Waiting());
  game.world().Destroy(b);
  game.Step();
  EXPECT_EQ(core::LevelManager::OnLevelLoaded.ListenerCount(), base);

  // A copy of a waiting caption waits on its own; removing the copy leaves the original
  // listening.
  a->SetActive(true);
  SceneObject* copy = game.world().Instantiate(a);
  EXPECT_TRUE(copy->GetComponent<gui::MovesLabel>()->Waiting());
  EXPECT_EQ(core::LevelManager::OnLevelLoaded.ListenerCount(), base + 2);
  game.world().Destroy(copy);
  game.Step();
  EXPECT_EQ(core::LevelManager::OnLevelLoaded.ListenerCount(), base + 1);
  a->GetComponent<TextLabel>()->text = "?";
  ASSERT_TRUE(game.PlayLevel(2));
  EXPECT_EQ(a->GetComponent<TextLabel>()->text, "Time");
}

}  // namespace
}  // namespace gumdrop
