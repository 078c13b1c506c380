// The desktop settings backend: one SQLite file, settings.db, in the player's data folder.
//
// Layout: one table `settings(key TEXT PRIMARY KEY, type TEXT, value)`. The file runs in WAL
// mode with synchronous=FULL and every save is one transaction, so a crash or a power cut
// keeps either the previous save or the new one, and the file stays sound. Keys come from game
// code and from stored data, so they only ever travel as bound parameters.
//
// A file that is not a database or fails its integrity check is never deleted: it is renamed to
// settings.db.corrupt-<n> (with its -wal/-shm companions), the problem is logged naming the
// file, and a fresh file is started so later saves are kept. A file that merely can't be opened
// (permissions, locked by another process) is left alone and reported; the store keeps its
// values in memory and tries again on the next save.
#pragma once

#include <filesystem>
#include <string>

#include "gumdrop/engine/SettingsBackend.h"

struct sqlite3;

namespace gumdrop::engine {

class SqliteSettingsBackend : public SettingsBackend {
 public:
  explicit SqliteSettingsBackend(std::filesystem::path file);
  ~SqliteSettingsBackend() override;
  SqliteSettingsBackend(const SqliteSettingsBackend&) = delete;
  SqliteSettingsBackend& operator=(const SqliteSettingsBackend&) = delete;

  /// The player's data folder: GUMDROP_HOME when set, else $XDG_DATA_HOME/gumdrop (when that is
  /// an absolute path), else ~/.local/share/gumdrop.
  static Result<std::filesystem::path> UserDataDir();
  /// UserDataDir()/settings.db.
  static Result<std::filesystem::path> DefaultFile();

  Status Load(Values& out) override;
  Status Write(const Changes& changes, const Values& all) override;
  std::string Describe() const override;

  const std::filesystem::path& file() const { return file_; }
  bool isOpen() const { return db_ != nullptr; }
  /// Where the last unusable file was moved to (empty when none was).
  const std::filesystem::path& movedAside() const { return movedAside_; }
  /// How long a save waits for another process holding the file's write lock (default 2000).
  void SetBusyTimeoutMs(int ms);

 private:
  /// Opens the file and makes sure it holds our table; on failure `corrupt` tells a damaged
  /// file (to move aside) from one that can't be reached.
  Status OpenFile(bool& corrupt);
  void Close();
  Status ReadAll(Values& out, bool& corrupt);
  Status SetAside(const std::string& why);
  Status WriteInTransaction(const Changes& changes, const Values& all, bool full, bool& corrupt);

  std::filesystem::path file_;
  std::filesystem::path movedAside_;
  sqlite3* db_ = nullptr;
  int busyTimeoutMs_ = 2000;
  bool needsFullWrite_ = false;  // a fresh file replaced an unusable one since the last write
};

}  // namespace gumdrop::engine
