// The level screen's own interface, tapped like a finger: the pause button and the way back to
// the map through the pause menu.
#include <gtest/gtest.h>

#include "core/LevelManager.h"
#include "gui/Menu.h"
#include "gui/MenuReference.h"
#include "gumdrop/engine/SceneObject.h"
#include "support/GameHarness.h"

namespace gumdrop {
namespace {

using level::GameState;

// Presses and releases the pointer at an element's place on the screen, so the tests go through
// the same input as a player instead of calling the buttons' code. The element must exist and be
// showing; otherwise the assertion fails and returns from this helper alone, and the calling test
// goes on. The tests start from a level in play, tap the pause button, and then judge by the
// game's state and menus.
void Tap(harness::GameHarness& game, const engine::SceneObject* element) {
  ASSERT_NE(element, nullptr);
  ASSERT_TRUE(element->activeInHierarchy()) << element->name << " is not showing";
  const engine::Vec2 at = game.UiPixel(*element);
  game.PointerDown(at);
  game.PointerUp(at);
}

TEST(LevelScreen, ThePauseButtonPausesAndThePauseMenuLeadsBackToTheMapOrToPlay) {
  harness::GameHarness game;
  ASSERT_TRUE(game.PlayLevel(1));
  // Read after the level has started, so the life it cost is already gone. The same number at the
  // end shows that leaving neither returns it nor takes another.
  const int lives = game.Lives();
  core::LevelManager* lm = game.levelManager();
  engine::SceneObject* pause = lm->Level->Find("LevelCanvas/TopBar/Pause");
  Tap(game, pause);
  ASSERT_TRUE(game.StepUntilState(GameState::Pause, 120));
  gui::Menu* menu = gui::MenuReference::Find("CanvasGlobal/MenuPause");
  ASSERT_NE(menu, nullptr);
  Tap(game, menu->gameObject()->Find("Play"));
  EXPECT_EQ(game.state(), GameState::Playing) << "resumed";

  Tap(game, pause);
  ASSERT_TRUE(game.StepUntilState(GameState::Pause, 120));
  Tap(game, menu->gameObject()->Find("Map"));
  // The old controller's address serves as the mark: the reload is over once there is a controller
  // and it is a different one. After this, lm and the pause button found through it belong to the
  // old scene, so lm is read again before its next use.
  ASSERT_TRUE(game.StepUntil([&] { return game.levelManager() && game.levelManager() != lm; }, 60))
      << "the scene is loaded again";
  ASSERT_TRUE(game.StepUntilState(GameState::Map, 60));
  lm = game.levelManager();
  EXPECT_TRUE(lm->LevelsMap->activeSelf()) << "the map shows";
  EXPECT_FALSE(lm->Level->activeSelf());
  EXPECT_TRUE(lm->fieldBoards.empty());
  EXPECT_EQ(game.Lives(), lives) << "the life spent to start stays spent";
}

TEST(LevelScreen, ThePauseButtonDoesNothingOutsidePlay) {
  harness::GameHarness game;
  ASSERT_TRUE(game.PlayLevel(1));
  core::LevelManager* lm = game.levelManager();
  lm->SetGameStatus(GameState::WaitAfterClose);
  Tap(game, lm->Level->Find("LevelCanvas/TopBar/Pause"));
  // The time gives a menu that opens late the chance to show, so that its absence means something.
  game.StepSeconds(0.5f);
  EXPECT_FALSE(game.MenuShowing("CanvasGlobal/MenuPause"));
}

}  // namespace
}  // namespace gumdrop
