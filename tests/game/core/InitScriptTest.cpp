// The purse on the first launch and on every later one.
#include <gtest/gtest.h>

#include "gumdrop/engine/Settings.h"
#include "support/GameHarness.h"

namespace gumdrop {
namespace {

TEST(InitScript, TheFirstLaunchFillsThePurseOnceAndLaterLaunchesKeepIt) {
  {
    harness::GameHarness game;  // an empty store
    EXPECT_EQ(game.GetInt("Lifes"), 5);
    EXPECT_EQ(game.GetInt("Gems"), 20);
    EXPECT_EQ(game.GetInt("Music"), 1);
    EXPECT_EQ(game.GetInt("Sound"), 1);
    EXPECT_EQ(game.GetInt("Lauched"), 1);
  }
  harness::GameHarness::Options later;
  later.presetSettings = [] {
    engine::Settings::SetInt("Lauched", 1);
    engine::Settings::SetInt("Lifes", 2);
    engine::Settings::SetInt("Gems", 7);
  };
  harness::GameHarness game(later);
  EXPECT_EQ(game.GetInt("Lifes"), 2);
  EXPECT_EQ(game.GetInt("Gems"), 7);
}

}  // namespace
}  // namespace gumdrop
