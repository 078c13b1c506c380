// A process killed with SIGKILL in the middle of its saves loses nothing it reported saved and
// leaves a sound file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "TempHome.h"
#include "gumdrop/engine/SettingsStore.h"
#include "gumdrop/engine/SqliteSettingsBackend.h"

using namespace gumdrop::engine;

namespace {

// The child: save after save, each one a counter plus three keys of that round, and after each
// successful save tell the parent the round number. It never stops on its own.
[[noreturn]] void SaveForever(const std::filesystem::path& file, int reportFd) {
  SettingsStore store(std::make_unique<SqliteSettingsBackend>(file));
  if (!store.Open()) _exit(2);
  for (int32_t round = 1;; ++round) {
    std::string r = std::to_string(round);
    store.SetInt("Round", round);
    store.SetInt("Int." + r, round * 3);
    store.SetFloat("Float." + r, static_cast<float>(round) + 0.25f);
    store.SetString("Text." + r, "round " + r + std::string(200, 'x'));
    if (round > 1) store.DeleteKey("Int." + std::to_string(round - 1) + ".shadow");
    store.SetInt("Int." + r + ".shadow", round);
    if (!store.Save()) _exit(3);
    if (write(reportFd, &round, sizeof round) != sizeof round) _exit(4);
  }
}

}  // namespace

TEST(SettingsCrash, KillDuringSavesLosesNothingReportedSaved) {
  TempHome home;
  const auto file = home.settingsFile();
  constexpr int32_t kReportsBeforeKill = 150;

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    SaveForever(file, fds[1]);
  }
  close(fds[1]);
  // Whatever happens below, no child is left saving forever.
  struct Reaper {
    pid_t pid;
    int fd;
    ~Reaper() {
      if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
      if (fd >= 0) close(fd);
    }
  } reaper{child, fds[0]};

  int32_t lastReported = 0;
  while (lastReported < kReportsBeforeKill) {
    int32_t round = 0;
    ssize_t n = read(fds[0], &round, sizeof round);
    ASSERT_EQ(n, static_cast<ssize_t>(sizeof round)) << "the child stopped before the kill";
    ASSERT_EQ(round, lastReported + 1);
    lastReported = round;
  }
  // The child is still saving: the kill lands wherever it happens to be.
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  reaper.pid = 0;
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  // Rounds written to the pipe after the parent stopped reading were saved too.
  int32_t round = 0;
  while (read(fds[0], &round, sizeof round) == sizeof round) lastReported = round;

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
  sqlite3_finalize(st);
  sqlite3_close(db);

  SettingsStore store(std::make_unique<SqliteSettingsBackend>(file));
  ASSERT_TRUE(store.Open());
  const int32_t saved = store.GetInt("Round", -1);
  ASSERT_GE(saved, lastReported) << "a save the child reported is missing";
  EXPECT_LE(saved, lastReported + 1) << "more rounds stored than the child could have saved";
  EXPECT_EQ(store.HasKey("Int." + std::to_string(saved + 1)), false);
  for (int32_t r = 1; r <= saved; ++r) {
    std::string k = std::to_string(r);
    ASSERT_EQ(store.GetInt("Int." + k, -1), r * 3) << "round " << r;
    ASSERT_EQ(store.GetFloat("Float." + k, -1), static_cast<float>(r) + 0.25f) << "round " << r;
    ASSERT_EQ(store.GetString("Text." + k), "round " + k + std::string(200, 'x')) << "round " << r;
    // Each save is one transaction: only the newest round's shadow key survives.
    ASSERT_EQ(store.HasKey("Int." + k + ".shadow"), r == saved) << "round " << r;
  }
}
