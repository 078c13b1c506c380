// A program killed at any moment keeps the purse it last saved: a child process buys and spends
// in a loop, reporting each purse it has saved, and is killed (SIGKILL) at moments drawn from a
// seeded generator; the store read back afterwards holds the last reported purse, or the one the
// child was saving when it died, never a mix of the two.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/SettingsStore.h"
#include "gumdrop/engine/SqliteSettingsBackend.h"
#include "gumdrop/engine/World.h"
#include "purse/InitScript.h"

extern char** environ;

namespace gumdrop::purse {
namespace {

constexpr const char* kStoreVariable = "GUMDROP_PURSE_KILL_STORE";

struct PurseState {
  int gems = 20, lives = 5, bombs = 0;
  bool operator==(const PurseState&) const = default;
};

// Step i of the child's loop, on the model: the same rules the purse keeps.
PurseState Next(PurseState s, int i) {
  switch (i % 4) {
    case 0:
      s.gems += 5;
      break;
    case 1:
      if (s.gems >= 3) s.gems -= 3, s.bombs += 2;
      break;
    case 2:
      if (s.lives > 0) s.lives -= 1;
      break;
    default:
      if (s.lives < 5 && s.gems >= 4) s.gems -= 4, s.lives = 5;
      break;
  }
  return s;
}

PurseState Read() {
  return {engine::Settings::GetInt("Gems", -1), engine::Settings::GetInt("Lifes", -1),
          engine::Settings::GetInt("Bomb", -1)};
}

// The child: only when started by the test below with a store to work on.
TEST(PurseKillChild, BuysAndSpendsUntilKilled) {
  const char* file = std::getenv(kStoreVariable);
  if (!file) GTEST_SKIP() << "run by PurseKill with a store file";
  engine::World world;
  engine::World::Scope in(world);
  engine::Resources::SetDataRoot(GUMDROP_TEST_DATA_DIR);
  ASSERT_TRUE(engine::Settings::SetStore(std::make_unique<engine::SettingsStore>(
      std::make_unique<engine::SqliteSettingsBackend>(file))));
  InitScript* purse = world.CreateObject("InitScript")->AddComponent<InitScript>();
  InitScript::SetBoost(level::BoostType::Bomb, 0);  // the first launch gave 5 lives, 20 gems
  std::printf("saved -1 %d %d %d\n", Read().gems, Read().lives, Read().bombs);
  std::fflush(stdout);
  for (int i = 0;; ++i) {
    switch (i % 4) {
      case 0:
        purse->AddGems(5);
        break;
      case 1:
        purse->BuyBoostWithGems(level::BoostType::Bomb, 3, 2);
        break;
      case 2:
        purse->SpendLife(1);
        break;
      default:
        if (InitScript::GetLife() < purse->CapOfLife) purse->RefillLivesWithGems(4);
        break;
    }
    const PurseState s = Read();
    std::printf("saved %d %d %d %d\n", i, s.gems, s.lives, s.bombs);
    std::fflush(stdout);
  }
}

TEST(PurseKill, TheStoreReadBackHoldsTheLastSavedPurse) {
  std::mt19937 random(2412);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("gumdrop-purse-kill-" + std::to_string(getpid()));
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE(round);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string store = (dir / "settings.db").string();

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string filter = "--gtest_filter=PurseKillChild.*";
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    char* argv[] = {self.data(), filter.data(), nullptr};
    std::string env = std::string(kStoreVariable) + "=" + store;
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(env.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);

    // The child is killed once a drawn number of its reports has come in; whatever it reported
    // up to its death is read after it.
    const int killAfter = std::uniform_int_distribution<int>(1, 120)(random);
    FILE* reports = fdopen(out[0], "r");
    int step = -2;
    PurseState reported;
    char line[256];
    int seen = 0;
    bool killed = false;
    while (std::fgets(line, sizeof line, reports)) {
      PurseState s;
      int i = 0;
      if (std::sscanf(line, "saved %d %d %d %d", &i, &s.gems, &s.lives, &s.bombs) != 4) continue;
      step = i;
      reported = s;
      if (++seen > killAfter && !killed) {
        // Somewhere inside the child's next step: a drawn amount of work first.
        for (volatile int n = std::uniform_int_distribution<int>(0, 20'000'000)(random); n > 0;)
          n = n - 1;
        kill(child, SIGKILL);
        killed = true;
      }
    }
    if (!killed) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    fclose(reports);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself";
    ASSERT_GE(step, -1) << "the child reported nothing";

    // The reports follow the rules, so the purse one step on is known too.
    PurseState model;
    for (int i = 0; i <= step; ++i) model = Next(model, i);
    EXPECT_EQ(model, reported) << "the child's purse broke the rules at step " << step;

    engine::World world;
    engine::World::Scope in(world);
    ASSERT_TRUE(engine::Settings::SetStore(std::make_unique<engine::SettingsStore>(
        std::make_unique<engine::SqliteSettingsBackend>(store))));
    const PurseState stored = Read();
    const PurseState next = Next(reported, step + 1);
    EXPECT_TRUE(stored == reported || stored == next)
        << "after step " << step << " the store holds gems " << stored.gems << ", lives "
        << stored.lives << ", bombs " << stored.bombs << "; reported " << reported.gems << "/"
        << reported.lives << "/" << reported.bombs;
    engine::Settings::ResetStore();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gumdrop::purse
