// The road of a level from the map and back, where a player could get stuck: leaving a lost
// level, a level that opens with a tutorial, and a level whose file can't be read.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "core/TutorialManager.h"
#include "field/FieldBoard.h"
#include "gui/Menu.h"
#include "gui/MenuReference.h"
#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/World.h"
#include "items/Item.h"
#include "level/CrosssceneData.h"
#include "level/LevelData.h"
#include "purse/InitScript.h"
#include "support/GameHarness.h"
#include "support/TempDataRoot.h"
#include "system/DebugSettings.h"

namespace gumdrop {
namespace {

using core::LevelManager;
using harness::GameHarness;
using level::GameState;

// The level's file for a small field drawn row by row: a digit is a candy of that colour placed
// by the designer, '.' a candy the first fill chooses. The top row brings new candies.
std::string LevelFile(int number, const std::vector<std::string>& rows, int tutorial) {
  // The grid's size comes from the drawing, so rows must not be empty and each row must be at
  // least as long as the first one.
  const int maxRows = static_cast<int>(rows.size());
  const int maxCols = static_cast<int>(rows.front().size());
  std::string cells;
  for (int row = 0; row < maxRows; ++row)
    for (int col = 0; col < maxCols; ++col) {
      // The cell is left open here, without its closing brace, so that the optional enterSquare
      // and item parts can still be added to it.
      std::string cell = R"({"block": 1, "direction": [0, -1], "position": [)" +
                         std::to_string(col) + ", " + std::to_string(row) + "]";
      if (row == 0) cell += R"(, "enterSquare": true)";
      const char c = rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
      // The character goes into the JSON as it stands, so it has to be a digit: the '1' in "0010."
      // on row 4 gives a candy of "Color": 1 at position [2, 4].
      if (c != '.')
        cell += R"(, "item": {"Color": )" + std::string(1, c) +
                R"(, "ItemType": 0, "Item": "Items/Item"})";
      // The separator goes before each cell but the first, as JSON allows no comma after the last
      // element.
      cells += (cells.empty() ? "" : ",\n") + cell + "}";
    }
  // The goal of 60 is far beyond what a single match of three collects, so the level stays open
  // and play can go on after the tutorial's move.
  return R"({"levelData": {"Name": "Test level", "levelNum": )" + std::to_string(number) +
         R"(, "limit": 20, "colorLimit": 5, "star1": 100, "star2": 200, "star3": 300,
    "selectedTutorial": )" +
         std::to_string(tutorial) + R"(,
    "target": {"name": "CollectItems"},
    "subTargetsContainers": [{"targetTemplate": "Items/Item", "count": 60, "preCount": 60,
                              "extraObject": "Sprites/Targets/candy_red", "color": 0}],
    "fields": [{"maxRows": )" +
         std::to_string(maxRows) + R"(, "maxCols": )" + std::to_string(maxCols) +
         R"(, "subLevel": 1, "levelSquares": [)" + cells + "]}]}}";
}

const char* const kGoals = R"({"targets": [{"targetType": {"type": 0},
    "sprites": [{"icon": "Sprites/Targets/candy_red", "uiSprite": true}],
    "CountDrawer": {"count": 60}}]})";

// Every candy of the scene that is out of the pool.
std::vector<items::Item*> ActiveItems(GameHarness& game) {
  return game.world().FindObjectsOfType<items::Item>(false);
}

// --- leaving a level ---

TEST(LevelFlow, ALostLevelGivesEveryCandyBackAndTheNextLevelShowsOnlyItsOwn) {
  GameHarness game;
  ASSERT_TRUE(game.PlayLevel(1));
  ASSERT_TRUE(game.StepUntilStill());
  // Guards the emptiness check below: had the level shown no candies to begin with, finding none
  // after the loss would prove nothing.
  ASSERT_FALSE(ActiveItems(game).empty());
  ASSERT_TRUE(game.LoseLevel());
  game.Step();
  EXPECT_TRUE(ActiveItems(game).empty()) << "the map shows no candy of the lost level";

  ASSERT_TRUE(game.PlayLevel(2));
  ASSERT_TRUE(game.StepUntilStill());
  field::FieldBoard* f = game.levelManager()->field();
  ASSERT_NE(f, nullptr);
  int strays = 0;
  for (items::Item* it : ActiveItems(game)) {
    blocks::Square* sq = it->square.get();
    // The link has to hold both ways: a candy is a stray if it has no square, if its square holds
    // another candy, or if it belongs to a field other than the new level's.
    strays += !(sq && sq->item.get() == it && it->field.get() == f);
  }
  EXPECT_EQ(strays, 0) << "candies out of the pool but on no square of the new level";
}

// --- a level with a tutorial ---

class TutorialLevel : public ::testing::Test {
 protected:
  // Row 4 reads 0 0 1 0: dragging the last 0 left onto the 1 lines up three. The designer's
  // candies are the tutorial's; the first fill chooses the rest.
  void SetUp() override {
    // The copy comes first, so that a game file of the same name can't replace the two files
    // written next.
    data.CopyAllGameData();
    data.Write("Levels/Level_6.json",
               LevelFile(6, {".....", ".....", ".....", ".....", "0010."}, 1));
    data.Write("Levels/Targets/TargetLevel6.json", kGoals);
    GameHarness::Options o;
    o.dataRoot = data.path();
    game = std::make_unique<GameHarness>(o);
    lm = game->levelManager();
    game->SetLives(5);
    game->OpenLevelFromMap(6);
    ASSERT_TRUE(game->PressPlay("MenuPlay"));
    ASSERT_TRUE(game->StepUntilState(GameState::Tutorial));
    game->Step();
    field = lm->field();
    ASSERT_NE(field, nullptr);
  }
  items::Item* At(int col, int row) const {
    blocks::Square* sq = field->GetSquare(col, row);
    return sq ? sq->item.get() : nullptr;
  }
  // Press and release each get a frame of their own, so the game sees the key go down and then up.
  // The key is read from the debug settings, so the tests follow whichever one is set there.
  void PressBack() {
    auto& input = game->world().Service<engine::Input>();
    const auto key = static_cast<engine::KeyCode>(lm->debugSettings()->Back);
    input.KeyDown(key);
    game->Step();
    input.KeyUp(key);
    game->Step();
  }

  // Members are destroyed in reverse order, so the harness goes before the data root it was built
  // on. The two raw pointers below are borrowed from the harness and are good only while it lives.
  support::TempDataRoot data;
  std::unique_ptr<GameHarness> game;
  LevelManager* lm = nullptr;
  field::FieldBoard* field = nullptr;
};

TEST_F(TutorialLevel, OnlyTheTutorialsCandiesTakeATouchAndItsMovePlaysOn) {
  EXPECT_TRUE(lm->tutorialTime);
  EXPECT_TRUE(game->MenuShowing("Tutorials"));
  // Columns 0 to 3 are the digits of "0010."; column 4 is a '.', filled by the game, and so is
  // left out.
  for (int col = 0; col < 4; ++col) {
    ASSERT_NE(At(col, 4), nullptr);
    EXPECT_TRUE(At(col, 4)->tutorialItem) << "column " << col;
    EXPECT_TRUE(At(col, 4)->tutorialUsableItem) << "column " << col;
  }
  items::Item* chosen = At(2, 2);
  ASSERT_NE(chosen, nullptr);
  EXPECT_FALSE(chosen->tutorialUsableItem) << "a candy of the first fill is not the tutorial's";

  // A candy that is not the tutorial's does not move.
  ASSERT_TRUE(game->DragByTouch(2, 2, 3, 2));
  // DragByTouch reports success here although the candy stays put, so its result doesn't tell
  // whether a move was made. The candy on the square, moveID and the state do.
  ASSERT_TRUE(game->StepUntilStill());
  EXPECT_EQ(At(2, 2), chosen);
  EXPECT_EQ(lm->moveID, 0);
  EXPECT_EQ(game->state(), GameState::Tutorial);

  // The tutorial's move is made and play begins.
  game->ClearEventLog();
  // Swapping columns 3 and 2 turns 0 0 1 0 into 0 0 0 1, which lines up the 0s in columns 0 to 2.
  ASSERT_TRUE(game->DragByTouch(3, 4, 2, 4));
  ASSERT_TRUE(game->StepUntilState(GameState::Playing, 300));
  EXPECT_EQ(lm->moveID, 1);
  EXPECT_FALSE(lm->tutorialTime);
  EXPECT_FALSE(game->MenuShowing("Tutorials"));
  ASSERT_TRUE(game->StepUntilStill());
  // The 1 pushed to column 3 is not part of the match, so a candy that carried the mark may well
  // still be on the field.
  for (items::Item* it : field->GetItems())
    EXPECT_FALSE(it->tutorialUsableItem) << "the tutorial is over: no candy keeps the mark";
}

TEST_F(TutorialLevel, PauseAndBackWorkDuringTheTutorialAndResumeReturnsToIt) {
  struct Case {
    const char* how;
    bool byKey;
  };
  // Both ways run in turn on the same game, so the second one can start only if the first has
  // really come back to the tutorial.
  for (const Case c : {Case{"the pause button", false}, Case{"the back key", true}}) {
    if (c.byKey) {
      PressBack();
    } else {
      engine::SceneObject* pause = game->world().Find("Level/LevelCanvas/TopBar/Pause");
      ASSERT_NE(pause, nullptr);
      // The pointer works in screen pixels, so the button's place is converted first; the tap then
      // goes through the input path instead of calling the button.
      const engine::Vec2 at = game->UiPixel(*pause);
      game->PointerDown(at);
      game->PointerUp(at);
    }
    ASSERT_TRUE(game->StepUntilState(GameState::Pause, 60)) << c.how;
    ASSERT_TRUE(game->PressPlay("CanvasGlobal/MenuPause")) << c.how;
    // No frame is stepped after the press, so resuming has to restore the state at once.
    EXPECT_EQ(game->state(), GameState::Tutorial) << c.how << ": back to the tutorial, not past it";
    EXPECT_TRUE(lm->tutorialTime) << c.how;
  }
  // And the tutorial still plays through.
  ASSERT_TRUE(game->DragByTouch(3, 4, 2, 4));
  ASSERT_TRUE(game->StepUntilState(GameState::Playing, 300));
}

TEST_F(TutorialLevel, TheMapButtonOfThePauseMenuLeavesTheTutorialForTheMap) {
  PressBack();
  ASSERT_TRUE(game->StepUntilState(GameState::Pause, 60));
  // The message goes straight to the menu, so this covers what the menu does with it and not the
  // tap on its button.
  ASSERT_TRUE(gui::MenuReference::Find("CanvasGlobal/MenuPause")->OnMessage("OnQuitPressed", {}));
  game->Step(3);
  EXPECT_EQ(game->state(), GameState::Map);
}

// The level still asks for tutorial 1, but each cell is a '.', so no candy is placed by the
// designer. The state becomes Tutorial all the same; it is the separate tutorialTime flag that has
// to stay off.
TEST(TutorialWithoutItsCandies, ATutorialWithNothingToTouchLetsEveryCandyBeTouched) {
  support::TempDataRoot data;
  data.CopyAllGameData();
  data.Write("Levels/Level_6.json", LevelFile(6, {".....", ".....", ".....", ".....", "....."}, 1));
  data.Write("Levels/Targets/TargetLevel6.json", kGoals);
  GameHarness::Options o;
  o.dataRoot = data.path();
  GameHarness game(o);
  game.SetLives(5);
  game.OpenLevelFromMap(6);
  ASSERT_TRUE(game.PressPlay("MenuPlay"));
  ASSERT_TRUE(game.StepUntilState(GameState::Tutorial));
  game.Step();
  EXPECT_FALSE(game.levelManager()->tutorialTime)
      << "no candy is the tutorial's: touches are not held back, or nothing could be touched";
}

// --- a level that can't be opened ---

struct BrokenCase {
  const char* what;
  const char* level;  // null: no level file at all
  const char* goals;  // null: no goals file
  const char* file;   // the file the player and the log are told about
  const char* why;    // part of the reason given
};

// GoogleTest finds this overload by the type's namespace and prints the case's words in a failure,
// where it would otherwise dump the struct's bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
  *os << c.what;
}

// Each row fails for one reason. The second breaks off after a colon; the third promises 2 x 2 = 4
// cells and lists one.
const BrokenCase kBroken[] = {
    {"no level file", nullptr, kGoals, "Levels/Level_6.json", "no such level"},
    {"not JSON", R"({"levelData": )", kGoals, "Levels/Level_6.json", "not valid JSON"},
    {"cells and grid disagree",
     R"({"levelData": {"limit": 20, "fields": [{"maxRows": 2, "maxCols": 2, "levelSquares": [{}]}]}})",
     kGoals, "Levels/Level_6.json", "maxRows x maxCols"},
    {"no goals file", nullptr, nullptr, "Levels/Targets/TargetLevel6.json", "no such file"},
};

// SetUp only writes the files. Each test builds its own harness from Options(), since one needs a
// log capture in place first and another needs settings preset before the launch.
class BrokenLevel : public ::testing::TestWithParam<BrokenCase> {
 protected:
  void SetUp() override {
    const BrokenCase& c = GetParam();
    data.CopyAllGameData();
    // A null level alone writes nothing, so the level is absent. With the goals null as well, a
    // readable 3 x 3 level is written, so that the goals are all that is wrong. Both cases count
    // on the copied game data having no file of the missing name.
    if (c.level)
      data.Write("Levels/Level_6.json", c.level);
    else if (!c.goals)
      data.Write("Levels/Level_6.json", LevelFile(6, {"...", "...", "..."}, 0));
    if (c.goals) data.Write("Levels/Targets/TargetLevel6.json", c.goals);
  }
  GameHarness::Options Options() const {
    GameHarness::Options o;
    o.dataRoot = data.path();
    return o;
  }
  // The notice the player reads, or "" when none shows.
  static std::string Notice() {
    gui::Menu* m = gui::MenuReference::Find("CanvasGlobal/MenuLevelError");
    // A menu that exists but is hidden, itself or through a parent, counts as no notice.
    if (!m || !m->gameObject()->activeInHierarchy()) return "";
    engine::SceneObject* msg = m->gameObject()->Find("Message");
    auto* text = msg ? msg->GetComponent<engine::TextLabel>() : nullptr;
    return text ? text->text : "(a notice without a message)";
  }
  // The notice may break its lines anywhere, and a search for "no such level" would miss "no
  // such\nlevel"; with spaces for line breaks it is found.
  static std::string OneLine(std::string s) {
    for (char& ch : s)
      if (ch == '\n') ch = ' ';
    return s;
  }

  support::TempDataRoot data;
};

TEST_P(BrokenLevel, PlayCostsNoLifeTellsWhichFileAndWhyAndStaysOnTheMap) {
  const BrokenCase& c = GetParam();
  // Made before the game, so that messages written while the harness starts up are caught too.
  engine::LogCapture log;
  GameHarness game(Options());
  game.SetLives(3);
  game.OpenLevelFromMap(6);
  ASSERT_TRUE(game.PressPlay("MenuPlay"));
  EXPECT_EQ(game.Lives(), 3) << c.what << ": a level that can't be played costs nothing";
  EXPECT_EQ(game.state(), GameState::Map) << c.what;
  EXPECT_FALSE(game.MenuShowing("MenuPlay")) << c.what;
  const std::string notice = OneLine(Notice());
  EXPECT_NE(notice.find(c.file), std::string::npos) << c.what << ": " << notice;
  EXPECT_NE(notice.find(c.why), std::string::npos) << c.what << ": " << notice;
  EXPECT_TRUE(log.Contains(c.file)) << c.what << ": the log names the file";
  EXPECT_EQ(level::CrosssceneData::passLevelCounter, 0) << c.what << ": no level was started";

  // Half a minute's worth is not needed: thirty more frames are enough to show that no delayed
  // step starts the level or hides the map after the refusal.
  game.Step(30);
  EXPECT_EQ(game.state(), GameState::Map) << c.what;
  EXPECT_TRUE(game.levelManager()->LevelsMap->activeSelf()) << c.what << ": the map is shown";
  ASSERT_TRUE(game.PressClose("CanvasGlobal/MenuLevelError")) << c.what;
  EXPECT_EQ(Notice(), "");
  // Another level still opens.
  ASSERT_TRUE(game.PlayLevel(1)) << c.what;
}

TEST_P(BrokenLevel, PickedOnTheMapItsStartMenuGivesWayToTheNotice) {
  const BrokenCase& c = GetParam();
  GameHarness game(Options());
  ASSERT_NE(purse::InitScript::Instance, nullptr);
  // Takes the route of picking a level on the map, where the refusal has to come before Play can
  // be pressed at all.
  purse::InitScript::Instance->OpenMenuPlay(6);
  EXPECT_FALSE(game.MenuShowing("MenuPlay")) << c.what << ": nothing to play is offered";
  EXPECT_NE(OneLine(Notice()).find(c.file), std::string::npos) << c.what;
  EXPECT_EQ(game.state(), GameState::Map) << c.what;
}

TEST_P(BrokenLevel, OpenedDirectlyItReturnsToTheMapWithTheNotice) {
  const BrokenCase& c = GetParam();
  GameHarness::Options o = Options();
  // OpenLevel and OpenLevelTest ask for level 6 straight from the launch. Lauched is set because a
  // first launch would fill the purse to 5 lives, and the check for 2 below would then fail.
  o.presetSettings = [] {
    engine::Settings::SetInt("OpenLevel", 6);
    engine::Settings::SetInt("OpenLevelTest", 1);
    engine::Settings::SetInt("Lifes", 2);
    engine::Settings::SetInt("Lauched", 1);
  };
  GameHarness game(o);
  game.Step(10);
  EXPECT_EQ(game.state(), GameState::Map) << c.what;
  EXPECT_TRUE(game.levelManager()->LevelsMap->activeSelf()) << c.what;
  EXPECT_EQ(game.GetInt("OpenLevelTest"), 0) << c.what << ": the request is answered";
  EXPECT_EQ(game.Lives(), 2) << c.what;
  EXPECT_NE(OneLine(Notice()).find(c.file), std::string::npos) << c.what;
  // This matters most for the case without goals: its level file can be read, yet no field may be
  // left behind from it.
  EXPECT_TRUE(game.levelManager()->fieldBoards.empty()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(LevelFlow, BrokenLevel, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter's name, and names must differ, so "no level file" becomes
                           // "nolevelfile". The cast is needed because isalnum is undefined for
                           // negative char values.
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

}  // namespace
}  // namespace gumdrop
