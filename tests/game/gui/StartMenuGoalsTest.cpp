// The level's start menu shows what the level asks for before Play is pressed: one entry per
// goal, with the goal's picture and the amount still wanted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LevelManager.h"
#include "gui/Menu.h"
#include "gui/MenuReference.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/TextLabel.h"
#include "level/IGoalCounter.h"
#include "level/LevelData.h"
#include "support/GameHarness.h"

namespace gumdrop {
namespace {

using harness::GameHarness;

TEST(StartMenuGoals, EveryShippedLevelsStartMenuShowsEachGoalWithItsPictureAndAmount) {
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    GameHarness game;
    engine::World::Scope in(game.world());
    game.OpenLevelFromMap(level);
    game.Step(2);
    ASSERT_TRUE(game.MenuShowing("MenuPlay"));
    core::LevelManager* lm = game.levelManager();
    ASSERT_TRUE(lm && lm->levelData);
    std::vector<level::IGoalCounter*> goals = lm->levelData->GetTargetContainersForUI();
    ASSERT_FALSE(goals.empty()) << "a shipped level asks for something";
    gui::Menu* menu = gui::MenuReference::Find("MenuPlay");
    ASSERT_NE(menu, nullptr);
    engine::SceneObject* panel = menu->gameObject()->Find("Goals");
    ASSERT_NE(panel, nullptr);
    for (size_t i = 0; i < 4; ++i) {
      engine::SceneObject* entry = panel->Find("Goal" + std::to_string(i + 1));
      ASSERT_NE(entry, nullptr);
      auto* picture = entry->GetComponent<engine::SpriteRenderer>();
      const std::string text = entry->Find("Count")->GetComponent<engine::TextLabel>()->text;
      if (i < goals.size()) {
        EXPECT_TRUE(picture->enabled()) << "goal " << i;
        EXPECT_EQ(picture->sprite, goals[i]->extraObject) << "goal " << i;
        // Nothing is met before play. A goal with an amount set by the level shows it; one
        // whose amount is what the fields will show (blocks, squares) shows no amount until
        // they are built — never "done".
        EXPECT_NE(text, "done") << "goal " << i;
        if (goals[i]->targetLevel.setCount == level::SetCount::FromLevel &&
            !goals[i]->IsTargetStars() &&
            goals[i]->collectingAction != level::CollectingTypes::ReachBottom) {
          EXPECT_EQ(text, "") << "goal " << i;
        } else {
          EXPECT_GT(goals[i]->GetCount(true), 0) << "goal " << i;
          EXPECT_EQ(text, std::to_string(goals[i]->GetCount(true))) << "goal " << i;
        }
      } else {
        EXPECT_FALSE(picture->enabled()) << "entry " << i << " has no goal";
        EXPECT_EQ(text, "") << "entry " << i;
      }
    }
    // Once play begins the fields count: every entry shows a number.
    ASSERT_TRUE(game.PressPlay("MenuPlay"));
    ASSERT_TRUE(game.StepUntilState(level::GameState::Playing));
    game.Step();
    for (size_t i = 0; i < goals.size() && i < 4; ++i) {
      engine::SceneObject* entry =
          game.world().Find("Level/LevelCanvas/Goals/Goal" + std::to_string(i + 1));
      ASSERT_NE(entry, nullptr);
      const std::string text = entry->Find("Count")->GetComponent<engine::TextLabel>()->text;
      EXPECT_FALSE(text.empty()) << "goal " << i << " in play";
      EXPECT_NE(text, "done") << "goal " << i << " in play";
    }
  }
}

}  // namespace
}  // namespace gumdrop
