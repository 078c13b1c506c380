// The purse on the first launch and on every later one.
#include <gtest/gtest.h>

#include <functional>

#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/MemorySettingsBackend.h"
#include "gumdrop/engine/Settings.h"
#include "purse/InitScript.h"
#include "support/GameHarness.h"

namespace gumdrop {
namespace {

// Starts the game on an in-memory settings store and checks what the purse leaves there, first
// across launches and then when writing fails. A launch is told apart by the stored "Lauched"
// flag: without it the starting values are filled in, with it the stored ones stay. The failure
// test changes one value at a time while the disk refuses writes, then lets it work again and
// saves.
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

// A purse change that cannot be written says which value was not saved, keeps it for the rest of
// the run and writes it with the next save that works.
TEST(InitScript, APurseChangeThatCannotBeSavedIsNamedAndKeptForTheNextSave) {
  struct Case {
    const char* name;
    std::function<void()> change;
    const char* key;
    int value;
  };
  // The changes are kept as functions so that each runs only after its own game has started and
  // the disk has been set to fail.
  const Case cases[] = {
      {"lives", [] { purse::InitScript::SetLife(3); }, "Lifes", 3},
      {"gems", [] { purse::InitScript::SetGems(11); }, "Gems", 11},
      {"booster", [] { purse::InitScript::SetBoost(level::BoostType::Bomb, 2); }, "Bomb", 2},
      {"level to open", [] { purse::InitScript::Instance->OpenMenuPlay(2); }, "OpenLevel", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::GameHarness game;
    ASSERT_NE(purse::InitScript::Instance, nullptr);
    auto* backend =
        dynamic_cast<engine::MemorySettingsBackend*>(&engine::Settings::Store().backend());
    ASSERT_NE(backend, nullptr);
    auto disk = backend->disk();
    // Set after the game has started, so the writes of the first launch are not affected, and
    // before the change under test.
    disk->failWrite = true;
    engine::LogCapture log;
    c.change();
    bool named = false;
    for (const engine::LogCapture::Entry& e : log.Lines())
      named = named || (e.level == engine::LogLevel::Warning &&
                        e.text.find("not saved") != std::string::npos &&
                        e.text.find(std::string("(") + c.key + ")") != std::string::npos);
    EXPECT_TRUE(named) << "no warning named " << c.key;
    EXPECT_EQ(game.GetInt(c.key), c.value) << "the value was lost from memory";
    // The key may already be on disk with an older value, so only the new one is ruled out: a
    // stored 20 for Gems would pass, 11 would not.
    EXPECT_FALSE(disk->values.count(c.key) && disk->values.at(c.key).intValue == c.value);

    disk->failWrite = false;
    // The change is not made again, so the value found on disk afterwards can only come from what
    // the store kept in memory.
    ASSERT_TRUE(engine::Settings::Save());
    ASSERT_TRUE(disk->values.count(c.key));
    EXPECT_EQ(disk->values.at(c.key).intValue, c.value) << "the kept value was not written later";
  }
}

}  // namespace
}  // namespace gumdrop
