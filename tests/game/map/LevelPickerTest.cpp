// The map's level buttons: one per level, numbered, laid out in centred rows, and each opening its
// level's start menu.
#include <gtest/gtest.h>

#include <string>

#include "gumdrop/engine/Button.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/UIElement.h"
#include "gumdrop/engine/World.h"
#include "level/LevelData.h"
#include "map/LevelPicker.h"
#include "purse/InitScript.h"
#include "support/GameHarness.h"

namespace gumdrop::map {
namespace {

using level::GameState;

// Gives the object that carries the picker, whose children are the buttons, or null when the scene
// has no picker.
engine::SceneObject* Picker(engine::World& world) {
  LevelPicker* p = world.FindObjectOfType<LevelPicker>();
  return p ? p->gameObject() : nullptr;
}

TEST(LevelPicker, TheMapHasANumberedButtonForEveryShippedLevel) {
  harness::GameHarness game;
  engine::SceneObject* picker = Picker(game.world());
  ASSERT_NE(picker, nullptr);
  const auto& buttons = picker->transform().children();
  // The picker's object has no children besides the buttons, so the child count is the button
  // count.
  ASSERT_EQ(buttons.size(), 5u) << "one per level asset";
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    engine::SceneObject* b = picker->Find("Level " + std::to_string(n));
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->GetComponent<engine::Button>(), nullptr);
    engine::SceneObject* number = b->Find("Number");
    ASSERT_NE(number, nullptr);
    auto* text = number->GetComponent<engine::TextLabel>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, std::to_string(n));
  }
}

TEST(LevelPicker, TouchingAButtonOpensThatLevelsStartMenuAndPlayStartsIt) {
  harness::GameHarness game;
  game.SetLives(5);
  engine::SceneObject* three = Picker(game.world())->Find("Level 3");
  ASSERT_NE(three, nullptr);
  // The touch goes through the pointer at the button's place on screen, so it also covers finding
  // the button under the finger, which a direct Click would skip.
  engine::Vec2 at = game.UiPixel(*three);
  game.PointerDown(at);
  game.PointerUp(at);
  game.Step();
  // The choice is kept both as a stored setting and in a static member, and the two have to agree.
  EXPECT_EQ(game.GetInt("OpenLevel"), 3);
  EXPECT_EQ(purse::InitScript::openLevel, 3);
  EXPECT_TRUE(game.MenuShowing("MenuPlay"));
  ASSERT_TRUE(game.PressPlay("MenuPlay"));
  ASSERT_TRUE(game.StepUntilState(GameState::Playing));
  EXPECT_EQ(game.levelManager()->currentLevel, 3);
  ASSERT_NE(level::LevelData::THIS, nullptr);
  EXPECT_EQ(level::LevelData::THIS->levelNum, 3);
}

TEST(LevelPicker, ButtonsFillCentredRowsFromTheTopAndWithoutAPurseDoNothing) {
  engine::Resources::SetDataRoot(GUMDROP_TEST_DATA_DIR);
  engine::World world;
  engine::SceneObject* root = world.CreateObject("Levels");
  root->AddComponent<engine::UIElement>();
  auto* picker = root->AddComponent<LevelPicker>();
  // Both values are set before the first step, because that step builds the buttons from them.
  picker->levelCount = 6;
  picker->columns = 4;
  world.Step();
  ASSERT_EQ(root->transform().children().size(), 6u) << "levelCount overrides the assets";
  auto pos = [&](int n) {
    return root->Find("Level " + std::to_string(n))
        ->GetComponent<engine::UIElement>()
        ->anchoredPosition;
  };
  // Row one: 1 to 4, centred on the middle; row two starts under level 1, one row lower.
  EXPECT_FLOAT_EQ(pos(1).x, -pos(4).x);
  // With a spacing of s, the four columns stand at -1.5s, -0.5s, 0.5s and 1.5s, so levels 2 and 3
  // mirror each other. Levels 5 and 6 take the first two columns: a short last row is not centred
  // on its own.
  EXPECT_FLOAT_EQ(pos(2).x, -pos(3).x);
  EXPECT_LT(pos(1).x, pos(2).x);
  for (int n = 2; n <= 4; ++n) EXPECT_FLOAT_EQ(pos(n).y, pos(1).y);
  EXPECT_FLOAT_EQ(pos(5).x, pos(1).x);
  EXPECT_FLOAT_EQ(pos(6).x, pos(2).x);
  EXPECT_LT(pos(5).y, pos(1).y) << "the second row is lower";
  // Lower rows have a smaller y, so the difference is taken from row one to row two to be positive
  // like the column distance.
  EXPECT_FLOAT_EQ(pos(1).y - pos(5).y, pos(2).x - pos(1).x)
      << "rows and columns are equally spaced";

  // The bare World has no purse; this makes sure that none is left from an earlier game, since it
  // would react to the click.
  ASSERT_EQ(purse::InitScript::Instance, nullptr);
  purse::InitScript::openLevel = 0;  // static: a game run before this test may have set it
  root->Find("Level 2")->GetComponent<engine::Button>()->Click();
  world.Step();
  EXPECT_EQ(purse::InitScript::openLevel, 0) << "no purse: nothing was opened";
}

}  // namespace
}  // namespace gumdrop::map
