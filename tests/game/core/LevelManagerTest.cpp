/*
 * Runs the level controller inside a simulated game and checks how it moves between map, play,
 * pause, win and loss, and what each step does to menus, lives, gems, sounds and events. Each test
 * builds its own GameHarness, which starts on the map. A test then opens a level or forces a state
 * with SetGameStatus, advances game time by steps or seconds, and reads back the state, the logs
 * and the controller's fields. Timed rules are checked from both sides, just before and just after
 * the moment they fall due. Several tests replace squares and items on a built field to get a
 * known layout.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "ads/AdsPlaceholder.h"
#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "core/OrientationGameCameraHandle.h"
#include "core/RestartLevel.h"
#include "field/FieldBoard.h"
#include "gui/Menu.h"
#include "gui/MenuReference.h"
#include "gumdrop/engine/BoxCollider2D.h"
#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/Layers.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Settings.h"
#include "items/Item.h"
#include "items/ItemKind.h"
#include "level/CrosssceneData.h"
#include "pool/ObjectPooler.h"
#include "purse/InitScript.h"
#include "support/GameHarness.h"
#include "system/AdditionalSettings.h"
#include "system/DebugSettings.h"
#include "system/SoundBase.h"

using namespace gumdrop;
using core::LevelManager;
using harness::GameHarness;
using level::GameState;

namespace {

// Map → start menu → play → the level's fields are built → Playing.
void PlayLevel(GameHarness& game, int level) {
  // Lives come first, because with none left the play button opens the life shop instead of the
  // level. A failed ASSERT in this helper leaves only the helper; the calling test carries on.
  game.SetLives(5);
  game.OpenLevelFromMap(level);
  ASSERT_TRUE(game.MenuShowing("MenuPlay"));
  ASSERT_TRUE(game.PressPlay("MenuPlay"));
  ASSERT_TRUE(game.StepUntilState(GameState::Playing));
}

// Gives the first fill's candies back to the pool, for tests that lay their own squares and
// items over the field. The links are cleared directly so that entry squares do not refill.
void EmptyField(field::FieldBoard* f) {
  // The list may hold null squares and squares without an item, so both are tested before use.
  for (blocks::Square* sq : f->GetSquares())
    if (sq && sq->item) {
      // The candy goes back to the pool while the square still points at it; clearing the link
      // first would lose the only handle used here.
      pool::ObjectPooler::Instance->PutBack(sq->item->gameObject());
      sq->item = nullptr;
    }
}

void PressKey(GameHarness& game, int code) {
  // The key is held for one step and released for another, so the game sees one press and the next
  // call starts from a key that is up.
  auto& input = game.world().Service<engine::Input>();
  input.KeyDown(static_cast<engine::KeyCode>(code));
  game.Step();
  input.KeyUp(static_cast<engine::KeyCode>(code));
  game.Step();
}

}  // namespace

TEST(LevelManager, StartsOnTheMapWithTheMapShown) {
  GameHarness game;
  ASSERT_NE(game.levelManager(), nullptr);
  EXPECT_EQ(game.state(), GameState::Map);
  // The log holds one entry, so the map is entered once at start-up and nothing precedes it.
  EXPECT_EQ(game.StateLog(), (std::vector<GameState>{GameState::Map}));
  EXPECT_EQ(game.EventLog(), (std::vector<std::string>{"OnMapState"}));
  LevelManager* lm = game.levelManager();
  EXPECT_TRUE(lm->LevelsMap->activeSelf());
  EXPECT_FALSE(lm->Level->activeSelf());
  EXPECT_FLOAT_EQ(engine::Camera::main()->orthographicSize, 5.3f);
}

TEST(LevelManager, ALevelFromTheMapToPlayAndBackWithEventsInOrder) {
  GameHarness game;
  game.SetLives(3);
  // Start-up has already logged OnMapState; clearing it lets the event list checked below begin
  // with OnMenuPlay.
  game.ClearEventLog();
  game.OpenLevelFromMap(1);
  EXPECT_EQ(game.state(), GameState::Map) << "on the map only the description is loaded";
  ASSERT_NE(game.levelManager()->levelData, nullptr);
  // Fields are built after play is pressed, so code that runs on the map must cope with an empty
  // fieldBoards.
  EXPECT_TRUE(game.levelManager()->fieldBoards.empty());

  ASSERT_TRUE(game.PressPlay("MenuPlay"));
  EXPECT_EQ(game.Lives(), 2) << "starting a level costs a life";
  EXPECT_FALSE(game.MenuShowing("MenuPlay"));
  ASSERT_TRUE(game.StepUntilState(GameState::Playing));
  // The whole path is compared, not just the final state, so a skipped, repeated or reordered
  // state fails here.
  EXPECT_EQ(game.StateLog(),
            (std::vector<GameState>{GameState::PrepareGame, GameState::WaitForPopup,
                                    GameState::Tutorial, GameState::Playing}));
  EXPECT_EQ(game.EventLog(), (std::vector<std::string>{"OnMenuPlay", "OnEnterGame", "OnLevelLoaded",
                                                       "OnWaitForTutorial"}));
  EXPECT_EQ(level::CrosssceneData::passLevelCounter, 1);
  LevelManager* lm = game.levelManager();
  EXPECT_FALSE(lm->LevelsMap->activeSelf());
  EXPECT_TRUE(lm->Level->activeSelf());
  EXPECT_EQ(lm->fieldBoards.size(), 1u);

  // Pause and back.
  ASSERT_TRUE(gui::MenuReference::ShowByPath("CanvasGlobal/MenuPause"));
  EXPECT_EQ(game.state(), GameState::Playing) << "paused once the menu has finished opening";
  // 0.4 seconds outlasts the menu's opening clip; the pause takes effect at its end, not at the
  // call that shows the menu.
  game.StepSeconds(0.4f);
  EXPECT_EQ(game.state(), GameState::Pause);
  ASSERT_TRUE(game.PressPlay("CanvasGlobal/MenuPause"));
  EXPECT_EQ(game.state(), GameState::Playing);
  EXPECT_NE(std::find(game.StateLog().begin(), game.StateLog().end(), GameState::WaitAfterClose),
            game.StateLog().end())
      << "closing the pause menu passes through WaitAfterClose";

  // A forced win through the debug key, then the completion menu takes us back to the map.
  game.ClearEventLog();
  const auto* debug = lm->debugSettings();
  ASSERT_NE(debug, nullptr);
  ASSERT_TRUE(debug->enableHotkeys);
  // This is the baseline for the count of 1 checked after the win.
  EXPECT_EQ(ads::AdsPlaceholder::interstitialsRequested, 0) << "no advert before the first win";
  // Play has already made sounds of its own. Resetting the counts here makes the "complete" checks
  // cover the win alone.
  system::SoundBase::Reset();
  PressKey(game, debug->Win);
  // The star is granted as soon as the key is handled, while the Win state waits for the
  // end-of-level bonus to play out. That is why the wait below gets a large limit.
  EXPECT_EQ(lm->stars, 1);
  ASSERT_TRUE(game.StepUntilState(GameState::Win, 6000));
  // The end-of-level bonus resolves its striped candies in passes of its own (each raises
  // OnMove); the level's own events come after it.
  std::vector<std::string> levelEvents;
  // How many OnMove events the bonus raises is not fixed by this test, so they are filtered out
  // and only the order of the rest is compared.
  for (const std::string& e : game.EventLog())
    if (e != "OnMove") levelEvents.push_back(e);
  EXPECT_EQ(levelEvents, (std::vector<std::string>{"OnMenuComplete", "OnWin"}));
  EXPECT_TRUE(game.MenuShowing("MenuComplete"));
  EXPECT_EQ(ads::AdsPlaceholder::interstitialsRequested, 1);
  EXPECT_EQ(purse::InitScript::Instance->lastGemsReward, lm->winRewardAmount);
  EXPECT_EQ(system::SoundBase::Count("complete"), 1);
  EXPECT_EQ(system::SoundBase::LastClip("complete"), 1) << "the second clip of the list";

  // A Ref reads as false once its object is destroyed. The raw pointer lm cannot tell, and must
  // not be used after the reload below.
  engine::Ref<LevelManager> old(lm);
  ASSERT_TRUE(game.PressClose("MenuComplete"));
  // Level 1 was won, so the level stored to open next is 1 + 1 = 2.
  EXPECT_EQ(game.GetInt("OpenLevel"), 2);
  EXPECT_TRUE(level::CrosssceneData::openNextLevel);
  // Closing the menu only asks for the reload; the old scene goes away during these steps.
  game.Step(2);
  EXPECT_FALSE(old) << "the scene was reloaded";
  ASSERT_NE(game.levelManager(), nullptr);
  EXPECT_EQ(game.state(), GameState::Map);
  EXPECT_EQ(level::CrosssceneData::passLevelCounter, 1) << "carried across the reload";
}

// The start menu's end begins play; a level against the clock starts with its timer sound.
TEST(LevelManager, OnlyATimedLevelSoundsItsTimerWhenPlayBegins) {
  // Level 1 stands for a level without a clock and level 2 for one with a clock.
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    GameHarness game;
    PlayLevel(game, level);
    const bool timed = game.levelManager()->levelData->limitType == level::LIMIT::TIME;
    // Pins the level data itself. If both levels had the same limit type, the sound check below
    // would no longer compare two cases.
    EXPECT_EQ(timed, level == 2);
    EXPECT_EQ(system::SoundBase::Count("timer"), timed ? 1 : 0);
  }
}

TEST(LevelManager, AForcedLossEndsOnTheMap) {
  GameHarness game;
  PlayLevel(game, 1);
  LevelManager* lm = game.levelManager();
  // The key leaves a limit of 1 rather than ending the level. The test takes away that last one
  // itself and asks CheckWinLose for the verdict.
  PressKey(game, lm->debugSettings()->Lose);
  EXPECT_EQ(lm->levelData->limit, 1);
  lm->levelData->limit = 0;
  lm->CheckWinLose();
  EXPECT_EQ(game.state(), GameState::PreFailed);
  // 2.9 seconds and then 0.2 more make 3.1, so the two checks enclose the 3-second delay. The
  // notice due at 1 second is already up at the first of them.
  game.StepSeconds(2.9f);
  EXPECT_FALSE(game.MenuShowing("PreFailed"))
      << "the offer comes 3 seconds after the limit ran out";
  EXPECT_TRUE(lm->FailedWord->activeSelf()) << "the notice comes after 1 second";
  game.StepSeconds(0.2f);
  ASSERT_TRUE(game.MenuShowing("PreFailed"));
  EXPECT_EQ(gui::MenuReference::Find("PreFailed")->mode, "SetFailed");

  // Cleared so that OnLose must be the single event between closing the offer and the end of the
  // game.
  game.ClearEventLog();
  ASSERT_TRUE(game.PressClose("PreFailed"));
  // The game is over once the offer's banner has left.
  EXPECT_EQ(game.state(), GameState::PreFailed);
  ASSERT_TRUE(game.StepUntilState(GameState::GameOver, 120));
  EXPECT_EQ(game.EventLog(), (std::vector<std::string>{"OnLose"}));
  ASSERT_TRUE(game.MenuShowing("MenuFailed"));
  ASSERT_TRUE(game.PressClose("MenuFailed"));
  EXPECT_EQ(game.state(), GameState::Map);
  EXPECT_TRUE(lm->LevelsMap->activeSelf());
  // Fields are destroyed during a step, not at the moment the map is entered, so the entries are
  // tested after one.
  game.Step();
  for (auto& f : lm->fieldBoards) EXPECT_FALSE(f) << "the map removes the level's fields";
}

// One row per transition the menus and the controller's own rules drive.
TEST(LevelManager, TransitionTable) {
  // One row is a start state forced on a running level, an optional trigger, the state it must end
  // in and an optional further check. Both functions may be null, and the loop tests for that
  // before calling them.
  struct Row {
    const char* name;
    GameState from;
    std::function<void(GameHarness&)> trigger;
    GameState expected;
    std::function<void(GameHarness&)> check;
  };
  // Builds a trigger that opens the menu at a given path. The returned function copies the pointer
  // m, which is sound because the rows pass string literals that live as long as the program.
  auto show = [](const char* m) {
    return [m](GameHarness& g) {
      gui::MenuReference::ShowByPath(m);
      g.StepSeconds(0.4f);  // the opening clip
    };
  };
  const Row rows[] = {
      {"pause menu opens while playing", GameState::Playing, show("CanvasGlobal/MenuPause"),
       GameState::Pause, nullptr},
      {"pause menu opens while not playing", GameState::WaitAfterClose,
       show("CanvasGlobal/MenuPause"), GameState::WaitAfterClose, nullptr},
      {"a menu closes while paused", GameState::Pause,
       [](GameHarness& g) {
         // The menu is opened and closed without a step between, so the change of state comes from
         // the close itself.
         gui::MenuReference::Show("About");
         g.PressClose("About");
       },
       GameState::WaitAfterClose, nullptr},
      {"play in the failure menu", GameState::GameOver,
       [](GameHarness& g) {
         // The failure menu needs a step after GameOver is entered before its button can be
         // pressed.
         g.Step();
         g.PressPlay("MenuFailed");
       },
       GameState::Map, [](GameHarness& g) { EXPECT_FALSE(g.MenuShowing("MenuFailed")); }},
      {"continue with gems", GameState::PreFailed,
       [](GameHarness& g) {
         // The gems are set before the offer appears. 3.1 seconds passes its 3-second delay, so
         // the button exists when it is pressed.
         purse::InitScript::SetGems(20);
         g.StepSeconds(3.1f);
         g.PressPlay("PreFailed");
         g.StepSeconds(1.0f);  // the offer's banner leaves
       },
       GameState::Playing,
       [](GameHarness& g) {
         EXPECT_EQ(purse::InitScript::GetGems(), 20 - g.levelManager()->FailedCost);
         // No move has been made, so the limit is still the level's own 20; continuing adds 5 and
         // gives 25.
         EXPECT_EQ(g.levelManager()->levelData->limit, 20 + 5);
         EXPECT_FALSE(g.MenuShowing("PreFailed"));
       }},
      {"continue without gems opens the gems shop", GameState::PreFailed,
       [](GameHarness& g) {
         // With an empty purse the same press buys nothing: the state stays PreFailed and the shop
         // opens.
         purse::InitScript::SetGems(0);
         g.StepSeconds(3.1f);
         g.PressPlay("PreFailed");
       },
       GameState::PreFailed, [](GameHarness& g) { EXPECT_TRUE(g.MenuShowing("GemsShop")); }},
      {"time bomb offer", GameState::BombFailed, [](GameHarness& g) { g.StepSeconds(0.35f); },
       GameState::BombFailed,
       [](GameHarness& g) {
         // This offer is up after 0.35 seconds, not the 3 seconds of a spent limit, and its mode
         // tells the menu which failure it is for.
         ASSERT_TRUE(g.MenuShowing("PreFailed"));
         EXPECT_EQ(gui::MenuReference::Find("PreFailed")->mode, "SetBombFailed");
       }},
      {"pre-game-over offer with 12 gems", GameState::PreFailed,
       [](GameHarness& g) {
         // 12 gems are just enough. The purchase takes them all, leaving 12 - 12 = 0, and play
         // moves on to WaitAfterClose.
         purse::InitScript::SetGems(12);
         gui::MenuReference::ShowByPath("Canvas/MenuPreGameOver");
         g.PressPlay("Canvas/MenuPreGameOver");
       },
       GameState::WaitAfterClose, [](GameHarness&) { EXPECT_EQ(purse::InitScript::GetGems(), 0); }},
      {"pre-game-over offer with 11 gems", GameState::PreFailed,
       [](GameHarness& g) {
         // One gem short of the price: nothing is deducted, the state stays as it was and the gems
         // shop opens.
         purse::InitScript::SetGems(11);
         gui::MenuReference::ShowByPath("Canvas/MenuPreGameOver");
         g.PressPlay("Canvas/MenuPreGameOver");
       },
       GameState::PreFailed,
       [](GameHarness& g) {
         EXPECT_EQ(purse::InitScript::GetGems(), 11);
         EXPECT_TRUE(g.MenuShowing("GemsShop"));
       }},
      {"closing the pre-game-over offer shows the game-over menu", GameState::WaitAfterClose,
       [](GameHarness& g) {
         gui::MenuReference::ShowByPath("Canvas/MenuPreGameOver");
         g.PressClose("Canvas/MenuPreGameOver");
       },
       GameState::WaitAfterClose,
       [](GameHarness& g) { EXPECT_TRUE(g.MenuShowing("Canvas/MenuGameOver")); }},
      {"next field on the last field does nothing", GameState::ChangeSubLevel, nullptr,
       GameState::ChangeSubLevel,
       [](GameHarness& g) { EXPECT_EQ(g.levelManager()->currentSubLevel, 1); }},
      {"settings closed during a level", GameState::Playing,
       [](GameHarness& g) {
         gui::MenuReference::Show("Settings");
         g.PressClose("Settings");
       },
       GameState::Map,
       [](GameHarness& g) {
         // The state already reads Map here while the old controller still exists, so the Ref can
         // be taken before the steps that reload the scene.
         engine::Ref<LevelManager> old(g.levelManager());
         g.Step(2);
         EXPECT_FALSE(old) << "the scene is reloaded";
         EXPECT_EQ(g.world().ActiveSceneName(), "game");
       }},
  };
  // A fresh game is played up to level 1 for each row, so a row does not inherit the menus or the
  // state left by the one before.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GameHarness game;
    PlayLevel(game, 1);
    // SetGameStatus also runs what belongs to entering the state, such as starting the countdown
    // to an offer, so timings in a trigger count from this line.
    game.levelManager()->SetGameStatus(row.from);
    if (row.trigger) row.trigger(game);
    EXPECT_EQ(game.state(), row.expected)
        << row.name << ": ended in " << level::EnumName(game.state());
    if (row.check) row.check(game);
  }
}

TEST(LevelManager, PlayWithNoLivesOpensTheLifeShop) {
  GameHarness game;
  game.SetLives(0);
  game.OpenLevelFromMap(1);
  ASSERT_TRUE(game.PressPlay("MenuPlay"));
  // The shop gets a few steps to appear. The life count must stay at 0 rather than go below it,
  // since no level was started.
  game.Step(3);
  EXPECT_EQ(game.state(), GameState::Map);
  EXPECT_TRUE(game.MenuShowing("LiveShop"));
  EXPECT_EQ(game.Lives(), 0);
}

TEST(LevelManager, ThreeFieldsStandApartAndTheCameraVisitsEachInTurn) {
  GameHarness game;
  game.SetLives(5);
  game.OpenLevelFromMap(5);
  // The rest of the test depends on this level's data having three fields, so a change in the data
  // stops the test here.
  ASSERT_EQ(game.levelManager()->levelData->fields.size(), 3u);
  game.PressPlay("MenuPlay");
  LevelManager* lm = game.levelManager();
  ASSERT_EQ(lm->fieldBoards.size(), 3u);
  // Neighbouring fields stand 15 units apart: -0.9 + 15 = 14.1, and 14.1 + 15 = 29.1.
  const float xs[] = {-0.9f, 14.1f, 29.1f};
  for (size_t i = 0; i < 3; ++i) {
    engine::Vec3 p = lm->fieldBoards[i]->transform().position();
    EXPECT_NEAR(p.x, xs[i], 1e-4);
    // A built field centres itself vertically on its pivot, in the plane z = 0.
    EXPECT_NEAR(lm->fieldBoards[i]->GetPosition().y, 0, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    EXPECT_EQ(lm->fieldBoards[i]->transform().parent(), &lm->FieldsParent->transform());
  }
  // Each field reports itself ready: WaitForPopup three times; the camera move started by the
  // first one ignores the others.
  ASSERT_TRUE(game.StepUntilState(GameState::Playing));
  EXPECT_EQ(std::count(game.StateLog().begin(), game.StateLog().end(), GameState::WaitForPopup), 3);
  auto* handle = lm->orientationGameCameraHandle.get();
  EXPECT_NEAR(lm->transform().position().x, lm->field()->GetPosition().x, 1e-3)
      << "the view centres on the field";
  EXPECT_NEAR(lm->transform().position().y, lm->field()->GetPosition().y, 1e-3);
  // The zoom is not a fixed number; it must match what the camera handle computes for the field in
  // play.
  EXPECT_FLOAT_EQ(engine::Camera::main()->orthographicSize, handle->GetCameraSize(lm->field()));

  // Goals of field 1 met: on to field 2 without the start menu, with OnSublevelChanged.
  game.ClearEventLog();
  lm->SetGameStatus(GameState::ChangeSubLevel);
  EXPECT_EQ(lm->currentSubLevel, 2);
  // The controller counts fields from 1 and the level data from 0, so the second field is 2 in one
  // and 1 in the other.
  EXPECT_EQ(lm->levelData->currentSublevelIndex, 1);
  ASSERT_TRUE(game.StepUntilState(GameState::Playing, 600));
  EXPECT_NEAR(lm->transform().position().x, lm->field()->GetPosition().x, 1e-3);
  // The level-loading events do not come again for a later field; listeners get this one alone.
  EXPECT_EQ(game.EventLog(), (std::vector<std::string>{"OnSublevelChanged"}));
  EXPECT_FALSE(game.MenuShowing("PrePlay"));
}

// On a level of several fields the candies of the fields still to come sleep while the player
// works on the one before (no update, no animation, found by no query), and a field wakes as it
// comes into play; the field left behind stays awake while its last cascade settles.
TEST(LevelManager, TheFieldsStillToComeSleepUntilTheirTurn) {
  GameHarness game;
  PlayLevel(game, 5);
  engine::World::Scope in(game.world());
  LevelManager* lm = game.levelManager();
  ASSERT_EQ(lm->fieldBoards.size(), 3u);
  // How many candies of each field sleep, and how many it has.
  auto sleeping = [&] {
    // Item lists are read afresh at each call, because cascades and refills can change which
    // candies a field holds.
    std::vector<std::pair<size_t, size_t>> out;
    for (const auto& f : lm->fieldBoards) {
      size_t n = 0;
      std::vector<items::Item*> all = f->GetItems();
      for (items::Item* it : all) n += it->gameObject()->sleeping() ? 1 : 0;
      out.push_back({n, all.size()});
    }
    return out;
  };
  auto s = sleeping();
  EXPECT_EQ(s[0].first, 0u) << "the field in play is awake";
  // Without this check an empty field would pass the next one as 0 asleep out of 0.
  EXPECT_GT(s[1].second, 0u);
  EXPECT_EQ(s[1].first, s[1].second) << "field 2 sleeps";
  EXPECT_EQ(s[2].first, s[2].second) << "field 3 sleeps";
  lm->SetGameStatus(GameState::ChangeSubLevel);
  // Read with no step in between, so waking must happen inside SetGameStatus itself.
  s = sleeping();
  EXPECT_EQ(s[1].first, 0u) << "field 2 wakes as it comes into play, before the camera moves";
  EXPECT_EQ(s[2].first, s[2].second);
  ASSERT_TRUE(game.StepUntilState(GameState::Playing, 600));
  s = sleeping();
  EXPECT_EQ(s[0].first, 0u) << "the field played stays awake";
  EXPECT_EQ(s[1].first, 0u);
  EXPECT_EQ(s[2].first, s[2].second) << "field 3 still waits";
}

TEST(LevelManager, TheCameraTravelsAtTenUnitsASecond) {
  GameHarness game;
  PlayLevel(game, 5);
  LevelManager* lm = game.levelManager();
  float startX = lm->transform().position().x;
  lm->SetGameStatus(GameState::ChangeSubLevel);
  // 15 units between fields: 1.5 s of travel, then half a second of rest before play resumes.
  game.StepSeconds(0.75f);
  // 0.75 seconds at 10 units a second is 7.5 units, halfway along. The tolerance of 0.25 units
  // allows for 0.025 seconds of travel.
  EXPECT_NEAR(lm->transform().position().x, startX + 7.5f, 0.25f);
  EXPECT_TRUE(lm->animStarted);
  // 1.75 seconds in all: 1.5 of travel and 0.25 of rest. The next 0.35 brings it to 2.1, past the
  // 2 seconds the whole move takes.
  game.StepSeconds(1.0f);
  EXPECT_EQ(game.state(), GameState::ChangeSubLevel) << "still resting";
  game.StepSeconds(0.35f);
  EXPECT_EQ(game.state(), GameState::Playing);
}

TEST(LevelManager, OpenLevelTestOpensTheLevelAtOnceAndIsCleared) {
  GameHarness::Options o;
  o.presetSettings = [] {
    // These settings must exist before the game starts, because the first map entry happens while
    // the harness is being constructed.
    engine::Settings::SetInt("OpenLevelTest", 1);
    engine::Settings::SetInt("OpenLevel", 3);
    engine::Settings::SetInt("Lifes", 5);
  };
  GameHarness game(o);
  EXPECT_EQ(game.StateLog().front(), GameState::Map);
  ASSERT_GE(game.StateLog().size(), 2u);
  EXPECT_EQ(game.StateLog()[1], GameState::PrepareGame) << "nested inside the map entry";
  EXPECT_EQ(game.levelManager()->currentLevel, 3);
  // The request is used up by the entry that honours it; left at 1, it would open the level again
  // at the next map entry.
  EXPECT_EQ(game.GetInt("OpenLevelTest"), 0);
  EXPECT_TRUE(game.StepUntilState(GameState::Playing));
}

TEST(LevelManager, OpenLevelZeroMeansLevelOne) {
  GameHarness game;
  // LoadLevel reads the number from the settings when called, so storing it beforehand is enough.
  // A stored 0 yields level 1 with its data loaded.
  game.SetInt("OpenLevel", 0);
  game.levelManager()->LoadLevel();
  EXPECT_EQ(game.levelManager()->currentLevel, 1);
  ASSERT_NE(game.levelManager()->levelData, nullptr);
}

TEST(LevelManager, ARestartShowsTheMapEvenWithATestLevelPending) {
  GameHarness game;
  PlayLevel(game, 1);
  // Set once the level is in play, so the map entry caused by the restart is the one that finds
  // it.
  game.SetInt("OpenLevelTest", 1);
  game.levelManager()->RestartLevel();
  game.Step(3);
  EXPECT_EQ(game.state(), GameState::Map);
  // An ordinary map entry would have reset this to 0. The restart leaves the request pending for a
  // later one.
  EXPECT_EQ(game.GetInt("OpenLevelTest"), 1) << "the marker made the map show instead";
  EXPECT_EQ(game.world().FindObjectOfType<core::RestartLevel>(true), nullptr)
      << "the marker speaks for one map entry";
}

TEST(LevelManager, TheRatingRequestCadence) {
  struct Case {
    int every, started, rated;
    int expectRequests;
  };
  // With a request every 3 levels, 3 and 6 started levels ask and 4 does not. A player who has
  // rated is not asked, an interval of 0 switches requests off, and 0 started levels do not count
  // as a multiple of 3.
  const Case cases[] = {{3, 3, 0, 1}, {3, 6, 0, 1}, {3, 4, 0, 0},
                        {3, 3, 1, 0}, {0, 3, 0, 0}, {3, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("every " + std::to_string(c.every) + ", started " + std::to_string(c.started));
    GameHarness game;
    purse::InitScript* wallet = purse::InitScript::Instance;
    wallet->ShowRateEvery = c.every;
    game.SetInt("Rated", c.rated);
    // Must be set before the map is entered, since that entry is what consults the counter.
    level::CrosssceneData::passLevelCounter = c.started;
    // The harness has already entered the map once, so only the difference made by the next entry
    // is compared.
    int before = wallet->rateRequests;
    game.levelManager()->SetGameStatus(GameState::Map);
    EXPECT_EQ(wallet->rateRequests - before, c.expectRequests);
  }
}

TEST(LevelManager, PreLevelBoostersAreSpentOnceAndCountersCleared) {
  GameHarness game;
  purse::InitScript::SetBoost(level::BoostType::Marmalade, 3);
  purse::InitScript::SetBoost(level::BoostType::Stripes, 1);
  LevelManager* lm = game.levelManager();
  game.SetLives(5);
  game.OpenLevelFromMap(1);
  // Chosen in the start menu (which starts with none chosen).
  lm->BoostMarmalade = 2;
  lm->BoostStriped = 1;
  ASSERT_TRUE(game.PressPlay("MenuPlay"));
  ASSERT_TRUE(game.StepUntilState(GameState::Playing));
  EXPECT_EQ(purse::InitScript::GetBoost(level::BoostType::Marmalade), 2) << "one booster per level";
  EXPECT_EQ(purse::InitScript::GetBoost(level::BoostType::Stripes), 0);
  EXPECT_EQ(lm->BoostMarmalade, 0);
  EXPECT_EQ(lm->BoostStriped, 0);
  // The counters were cleared when the boosters were applied, so a second call finds nothing
  // chosen and charges nothing.
  lm->SetPreBoosts();  // as after a field regeneration
  EXPECT_EQ(purse::InitScript::GetBoost(level::BoostType::Marmalade), 2);
}

TEST(LevelManager, PreLevelBoostersConvertRandomPlainItems) {
  GameHarness game;
  PlayLevel(game, 1);
  LevelManager* lm = game.levelManager();
  field::FieldBoard* f = lm->field();
  // The first fill has to go, so that the five items made below are the only candidates for
  // conversion.
  EmptyField(f);
  // A hand-made row of plain items on the emptied field.
  std::vector<blocks::Square*> squares;
  for (int c = 0; c < 5; ++c) {
    auto* sq = game.world().CreateObject("sq", f->gameObject())->AddComponent<blocks::Square>();
    sq->col = c;
    items::Item* it =
        items::ItemKind::Add(game.world().CreateObject("it"), level::ItemsTypes::NONE);
    it->square = sq;
    sq->item = it;
    // Squares are stored row by row, so column c of row 0 sits at index c.
    f->squaresArray[static_cast<size_t>(c)] = sq;
    squares.push_back(sq);
  }
  // Two packages and two striped out of five items leave one plain, so an item picked twice would
  // show as a count below 2.
  lm->BoostPackage = 2;
  lm->BoostStriped = 2;
  lm->SetPreBoosts();
  // A conversion puts a new item of the bonus kind on the square (the converted candy leaves
  // it); count what the squares hold.
  int packages = 0, striped = 0;
  for (blocks::Square* sq : squares) {
    items::Item* it = sq->item.get();
    ASSERT_NE(it, nullptr);
    // A comparison adds 1 when true and 0 when false, which makes these sums counts.
    packages += it->currentType == level::ItemsTypes::PACKAGE;
    striped += it->currentType == level::ItemsTypes::VERTICAL_STRIPED ||
               it->currentType == level::ItemsTypes::HORIZONTAL_STRIPED;
    // A converted item must carry the flag that spares it from the current combination; a plain
    // one need not.
    EXPECT_TRUE(it->currentType == level::ItemsTypes::NONE || it->dontDestroyForThisCombine);
  }
  EXPECT_EQ(packages, 2);
  EXPECT_EQ(striped, 2) << "striped boosters never pick an item already converted";
}

TEST(LevelManager, DragBlockIsLiftedAfterThreeSecondsUnlessAMoveWasAccepted) {
  GameHarness game;
  PlayLevel(game, 1);
  LevelManager* lm = game.levelManager();
  lm->SetDragBlocked(true);
  game.StepSeconds(2.9f);
  EXPECT_TRUE(lm->DragBlocked());
  game.StepSeconds(0.15f);
  EXPECT_FALSE(lm->DragBlocked()) << "nothing was accepted: the block lifts itself";

  lm->SetDragBlocked(true);
  // Raised after the block is set, so the move number differs from the one in force when the block
  // began. That difference is what keeps the 3-second lift from acting.
  lm->moveID++;  // a swap was accepted; its resolution will lift the block
  game.StepSeconds(5);
  EXPECT_TRUE(lm->DragBlocked());
  // 5 + 5.1 = 10.1 seconds, just over the age at which reading the block lifts it.
  game.StepSeconds(5.1f);
  EXPECT_FALSE(lm->DragBlocked()) << "a block older than 10 s is lifted when read while playing";

  lm->SetDragBlocked(true);
  lm->moveID++;
  lm->SetGameStatus(GameState::Pause);
  // 11 seconds is past both the 3-second and the 10-second rule, so only the paused state can
  // explain a block that is still there.
  game.StepSeconds(11);
  EXPECT_TRUE(lm->DragBlocked()) << "only while playing";
}

TEST(LevelManager, GetRowStopsAtAnUndestroyableSquare) {
  GameHarness game;
  PlayLevel(game, 1);
  LevelManager* lm = game.levelManager();
  // The stop at such a square depends on this setting; with it off the expected row would differ.
  ASSERT_TRUE(lm->additionalSettings()->StripedStopByUndestroyable);
  field::FieldBoard* f = lm->field();
  const int cols = f->fieldData.maxCols;
  std::vector<items::Item*> items;
  for (int c = 0; c < 5; ++c) {
    auto* sq = game.world().CreateObject("sq", f->gameObject())->AddComponent<blocks::Square>();
    sq->col = c;
    sq->row = 2;
    // Column 3 ends the walk to the right, so the item in column 4 and the rest of the row, still
    // holding its first fill, stay out of the result.
    if (c == 3) sq->type = level::SquareTypes::UndestrBlock;
    auto* it = game.world().CreateObject("it")->AddComponent<items::Item>();
    sq->item = it;
    // Row 2 begins at index 2 * cols, so its column 3 is at 3 + 2 * cols.
    f->squaresArray[static_cast<size_t>(c + 2 * cols)] = sq;
    items.push_back(it);
  }
  auto row = lm->GetRow(f->GetSquare(2, 2));
  // Rightwards from the square (2), stopped by the undestroyable square (3); then leftwards
  // from the square again (2, 1, 0): the square's own item is there twice.
  EXPECT_EQ(row, (std::vector<items::Item*>{items[2], items[2], items[1], items[0]}));
  auto squares = lm->GetRowSquare(2);
  EXPECT_EQ(squares.size(), 3u);
}

TEST(LevelManager, ChocolateSpawnerRegistry) {
  GameHarness game;
  LevelManager* lm = game.levelManager();
  // Keys are running numbers kept as text, and the same number is what Getint returns after a
  // draw.
  EXPECT_EQ(lm->SubScribeChocoSpread(), "1");
  EXPECT_EQ(lm->SubScribeChocoSpread(), "2");
  EXPECT_TRUE(lm->DrawsChocoSpread("1")) << "the first spawner draws each turn's spawner";
  EXPECT_FALSE(lm->DrawsChocoSpread("2"));
  // The second spawner has grown a block; then the first one is broken.
  auto* grown = game.world().CreateObject("grown")->AddComponent<blocks::Square>();
  lm->IfanythrivingBlock["2"].emplace_back(grown);
  lm->UnSubscribeChocoSpread("1");
  // An unknown key is ignored; the size of 1 below shows that only the first spawner went.
  lm->UnSubscribeChocoSpread("nope");
  EXPECT_EQ(lm->IfanythrivingBlock.size(), 1u);
  EXPECT_TRUE(lm->DrawsChocoSpread("2")) << "the draw passes to a spawner still there";
  EXPECT_FALSE(lm->DrawsChocoSpread("1"));
  // The draw is random, so it is repeated; a single one could hit the right number by luck.
  for (int i = 0; i < 20; ++i) {
    lm->GenerateRandom();
    EXPECT_EQ(lm->Getint(), 2) << "a draw names a spawner still there";
  }
  // A spawner registered later never takes the key of one still there.
  EXPECT_EQ(lm->SubScribeChocoSpread(), "3");
  ASSERT_EQ(lm->IfanythrivingBlock["2"].size(), 1u) << "the second spawner keeps its blocks";
  EXPECT_EQ(lm->IfanythrivingBlock["2"][0].get(), grown);
  EXPECT_TRUE(lm->DrawsChocoSpread("2"));
  std::set<int> drawn;
  // If both are equally likely, 50 draws miss one of them with a chance of about 2 in 2 to the
  // power of 50.
  for (int i = 0; i < 50; ++i) {
    lm->GenerateRandom();
    drawn.insert(lm->Getint());
  }
  EXPECT_EQ(drawn, (std::set<int>{2, 3}))
      << "each spawner still there can be drawn, and only those";
  lm->UnSubscribeChocoSpread("2");
  lm->UnSubscribeChocoSpread("3");
  EXPECT_FALSE(lm->DrawsChocoSpread("3"));
  lm->GenerateRandom();
  // Keys start at 1, so 0 is free to mean that nothing was drawn.
  EXPECT_EQ(lm->Getint(), 0) << "no spawner, no draw";
  // Numbering does not start over when the registry empties.
  EXPECT_EQ(lm->SubScribeChocoSpread(), "4");
}

TEST(LevelManager, DelayedCallWaitsGameTime) {
  GameHarness game;
  int calls = 0;
  // The callback holds calls by reference, so the variable must outlive the wait. It is due
  // between the checks at 0.45 and 0.55 seconds, and the count of exactly 1 also rules out
  // repeats.
  game.levelManager()->delayedCall(0.5f, [&] { ++calls; });
  game.StepSeconds(0.45f);
  EXPECT_EQ(calls, 0);
  game.StepSeconds(0.1f);
  EXPECT_EQ(calls, 1);
}

TEST(LevelManager, TheStartMenuShowsTheGoalsUntilItsClipEndsThenPlayBegins) {
  GameHarness game;
  game.SetLives(5);
  game.OpenLevelFromMap(1);
  game.PressPlay("MenuPlay");
  // Waits for the menu itself, so that the times below count from the moment it appears.
  ASSERT_TRUE(game.StepUntil([&] { return game.MenuShowing("PrePlay"); }));
  EXPECT_EQ(game.state(), GameState::WaitForPopup);
  // 1.9 seconds and then 0.2 more make 2.1, so the clip has to end between those two moments.
  game.StepSeconds(1.9f);
  EXPECT_TRUE(game.MenuShowing("PrePlay"));
  EXPECT_EQ(game.state(), GameState::WaitForPopup);
  game.StepSeconds(0.2f);
  EXPECT_FALSE(game.MenuShowing("PrePlay")) << "the menu layer closes it when its clip ends";
  EXPECT_EQ(game.state(), GameState::Playing) << "through Tutorial: level 1 has no tutorial";
}

TEST(LevelManager, GameSpeedFollowsTheDebugSettingsEveryFrame) {
  // A copy of the shipped data with other game speeds.
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / "gumdrop-speed-test";
  // A copy left by an interrupted run would make the recursive copy below fail on files that
  // already exist.
  fs::remove_all(root);
  fs::copy(GUMDROP_TEST_DATA_DIR, root, fs::copy_options::recursive);
  {
    // Replaces the copied settings with three entries. The block closes the stream, so the text is
    // on disk before the game reads it.
    std::ofstream out(root / "Scriptable" / "DebugSettings.json");
    out << R"({"TimeScaleUI": 0.5, "TimeScaleItems": 2, "enableHotkeys": false})";
  }
  {
    // The game lives in this inner block so that it is gone before its data folder is deleted.
    GameHarness::Options o;
    o.dataRoot = root;
    GameHarness game(o);
    // The time scale is set during a step, so each check follows one.
    game.Step();
    EXPECT_FLOAT_EQ(game.world().clock.timeScale, 0.5f) << "the interface's speed on the map";
    PlayLevel(game, 1);
    game.Step();
    EXPECT_FLOAT_EQ(game.world().clock.timeScale, 2.0f) << "the items' speed while playing";
    game.levelManager()->SetGameStatus(GameState::Pause);
    game.Step();
    EXPECT_FLOAT_EQ(game.world().clock.timeScale, 0.5f);
    // Hot keys are off: the win key does nothing.
    PressKey(game, 119);
    EXPECT_EQ(game.state(), GameState::Pause);
  }
  // The data root is global and outlasts the game. It is pointed back before the folder goes, or
  // later tests would look for data in a deleted place.
  engine::Resources::SetDataRoot(GUMDROP_TEST_DATA_DIR);
  fs::remove_all(root);
}

TEST(LevelManager, ItemsAroundASquareAreFoundByLineCastsOnTheItemLayer) {
  GameHarness game;
  PlayLevel(game, 1);
  LevelManager* lm = game.levelManager();
  field::FieldBoard* f = lm->field();
  // The first fill's candies would be met by the line casts too, so they are removed before the
  // hand-made items are laid out.
  EmptyField(f);
  const int cols = f->fieldData.maxCols;
  int itemLayer = engine::Layers::NameToLayer("Item");
  // Keyed by column and then row, the reverse of the order in which the loops nest.
  std::map<std::pair<int, int>, items::Item*> at;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      auto* sqObj = game.world().CreateObject("sq");
      // Rows run downwards, hence the negative y. Centres 1.2 apart with colliders 1 wide leave
      // gaps of 0.2, so neighbours do not touch.
      sqObj->transform().SetPosition({c * 1.2f, -r * 1.2f, 0});
      auto* sq = sqObj->AddComponent<blocks::Square>();
      sq->col = c;
      sq->row = r;
      f->squaresArray[static_cast<size_t>(c + r * cols)] = sq;
      if (r == 0 && c == 2) continue;  // one empty square
      auto* itObj = game.world().CreateObject("it");
      // The casts look only at this layer, so an item left on the default one would not be found.
      itObj->layer = itemLayer;
      itObj->transform().SetPosition(sqObj->transform().position());
      itObj->AddComponent<engine::BoxCollider2D>()->size = {1, 1};
      auto* it = itObj->AddComponent<items::Item>();
      sq->item = it;
      at[{c, r}] = it;
    }
  auto around = lm->GetItemsAround9(f->GetSquare(1, 1));
  // Rows outer, columns inner, then the square's own item again. The line towards the empty
  // square meets only the item it starts in, so that one stands in for it.
  std::vector<items::Item*> expected = {at[{0, 0}], at[{1, 0}], at[{1, 1}], at[{0, 1}], at[{1, 1}],
                                        at[{2, 1}], at[{0, 2}], at[{1, 2}], at[{2, 2}], at[{1, 1}]};
  // Nine squares plus the repeated centre give ten entries. The centre item stands third in place
  // of the empty square at column 2, row 0, fifth in its own turn and tenth as the repeat.
  EXPECT_EQ(around, expected);
}
