/*
 * Stores settings as typed rows in one SQLite file and recovers when that file is damaged. Load
 * and Write both go through OpenFile, which checks the file before it is used; ReadAll and
 * WriteInTransaction then do the work on db_. Each of these steps reports damage through a
 * `corrupt` flag, apart from ordinary errors such as a locked file. On damage SetAside renames the
 * file, opens a fresh one and sets needsFullWrite_, so that the next Write stores all values and
 * not just the changed ones.
 */
#include "gumdrop/engine/SqliteSettingsBackend.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <sqlite3.h>

#include "gumdrop/engine/Log.h"

namespace fs = std::filesystem;

namespace gumdrop::engine {
namespace {

// A prepared statement that finalizes itself. Every statement is fixed text; values only
// ever reach SQLite through the bind calls.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  // Finalizing a null statement does nothing, so a failed prepare needs no special case.
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
  int prepareCode() const { return rc_; }
  sqlite3_stmt* get() const { return stmt_; }
  int Step() { return sqlite3_step(stmt_); }
  // A statement must be reset before it can run again. Clearing the bindings keeps one row's
  // values from leaking into the next.
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  // Parameter numbers start at 1. The explicit length keeps zero bytes inside the text, and
  // SQLITE_TRANSIENT makes SQLite copy it, so `s` may go away after the call.
  int BindText(int i, const std::string& s) {
    return sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  std::string ErrorText() const { return sqlite3_errmsg(db_); }

 private:
  // Borrowed from the backend; the statement does not close it.
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

// Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and
// 267 & 0xff is 11, which is SQLITE_CORRUPT.
bool IsCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Runs a fixed statement to the end; `firstText` gets the first column of the first row and
// `code` SQLite's result code (SQLITE_OK when it ran through).
Status Run(sqlite3* db, const char* sql, std::string* firstText, int& code) {
  Statement st(db, sql);
  if (!st.ok()) {
    code = st.prepareCode();
    return Status::Fail(sqlite3_errmsg(db));
  }
  int rc;
  bool first = true;
  // All rows are stepped through even though only the first is kept; with no rows at all,
  // `firstText` stays as the caller set it.
  while ((rc = st.Step()) == SQLITE_ROW) {
    if (first && firstText) {
      const unsigned char* t = sqlite3_column_text(st.get(), 0);
      *firstText = t ? reinterpret_cast<const char*>(t) : "";
    }
    first = false;
  }
  if (rc != SQLITE_DONE) {
    code = rc;
    return Status::Fail(sqlite3_errmsg(db));
  }
  code = SQLITE_OK;
  return Status::Ok();
}

// Keys are outside data: show them in log lines without control characters.
std::string Printable(const std::string& key) {
  std::string out;
  for (char c : key) {
    // Without the cast, bytes from 0x80 up could be negative where char is signed and would be
    // replaced too, which would break UTF-8 keys. A key of "a", newline, "b" is shown as "a?b".
    auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  return out;
}

std::string TypeColumn(SettingValue::Type t) {
  return SettingValue::TypeName(t);
}

// Returns SQLite's result code. A float widens to double without loss, so it reads back as the
// same number.
int BindValue(Statement& st, int index, const SettingValue& v) {
  switch (v.type) {
    case SettingValue::Type::Int:
      return sqlite3_bind_int(st.get(), index, v.intValue);
    // SQLite keeps NaN as NULL; a float row with a NULL value reads back as NaN.
    case SettingValue::Type::Float:
      return sqlite3_bind_double(st.get(), index, v.floatValue);
    case SettingValue::Type::String:
      return st.BindText(index, v.text);
  }
  return SQLITE_MISUSE;
}

// Reads one stored row; false (with `why`) when it does not hold a value of its stated type.
bool ReadRow(sqlite3_stmt* row, std::string& key, SettingValue& value, std::string& why) {
  // Only real text is accepted; asking for the text of another storage class would make SQLite
  // convert it silently.
  if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
    why = "key is not a text";
    return false;
  }
  key.assign(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
             static_cast<size_t>(sqlite3_column_bytes(row, 0)));
  const unsigned char* typeText = sqlite3_column_text(row, 1);
  std::string type = typeText ? reinterpret_cast<const char*>(typeText) : "";
  // Must be read before column 2 is fetched in any form, because a conversion by SQLite can make
  // the reported type meaningless.
  int storage = sqlite3_column_type(row, 2);
  if (type == "int") {
    if (storage != SQLITE_INTEGER) {
      why = "int key without a whole-number value";
      return false;
    }
    sqlite3_int64 v = sqlite3_column_int64(row, 2);
    // SQLite integers have 64 bits. A stored 3000000000 is above 2147483647 and is rejected here
    // instead of being cut down to a different number.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
      why = "int value " + std::to_string(v) + " is out of range";
      return false;
    }
    value = SettingValue::Int(static_cast<int32_t>(v));
    return true;
  }
  if (type == "float") {
    if (storage == SQLITE_NULL) {
      value = SettingValue::Float(std::numeric_limits<float>::quiet_NaN());
      return true;
    }
    // A whole number is a valid float too: a row holding 3 reads as 3.0.
    if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) {
      why = "float key without a number value";
      return false;
    }
    double d = sqlite3_column_double(row, 2);
    // A finite 1e39 does not fit a float, and converting it would be undefined behaviour. Infinity
    // passes, as float has its own infinity.
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX) {
      why = "float value is out of range";
      return false;
    }
    value = SettingValue::Float(static_cast<float>(d));
    return true;
  }
  if (type == "string") {
    if (storage != SQLITE_TEXT) {
      why = "string key without a text value";
      return false;
    }
    value =
        SettingValue::String(std::string(reinterpret_cast<const char*>(sqlite3_column_text(row, 2)),
                                         static_cast<size_t>(sqlite3_column_bytes(row, 2))));
    return true;
  }
  why = "unknown type \"" + Printable(type) + "\"";
  return false;
}

}  // namespace

SqliteSettingsBackend::SqliteSettingsBackend(fs::path file) : file_(std::move(file)) {}

SqliteSettingsBackend::~SqliteSettingsBackend() {
  Close();
}

// The first usable variable wins, and an empty one counts as unset. GUMDROP_HOME is used as it is,
// while XDG_DATA_HOME must be an absolute path or it is skipped. With only HOME=/home/u the result
// is /home/u/.local/share/gumdrop.
Result<fs::path> SqliteSettingsBackend::UserDataDir() {
  if (const char* home = std::getenv("GUMDROP_HOME"); home && *home) return fs::path(home);
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/')
    return fs::path(xdg) / "gumdrop";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / "gumdrop";
  return Result<fs::path>::Fail("no data folder: neither GUMDROP_HOME nor HOME is set");
}

Result<fs::path> SqliteSettingsBackend::DefaultFile() {
  auto dir = UserDataDir();
  if (!dir) return Result<fs::path>::Fail(dir.error());
  return *dir / "settings.db";
}

std::string SqliteSettingsBackend::Describe() const {
  return "settings file " + file_.string();
}

// Negative values become 0, which means not waiting for a lock at all. An open connection takes
// the new value at once; otherwise OpenFile applies it later.
void SqliteSettingsBackend::SetBusyTimeoutMs(int ms) {
  busyTimeoutMs_ = ms < 0 ? 0 : ms;
  if (db_) sqlite3_busy_timeout(db_, busyTimeoutMs_);
}

// May be called repeatedly. sqlite3_close_v2 also accepts a connection with live statements and
// delays the real close until the last one is finalized.
void SqliteSettingsBackend::Close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// Opens, configures and checks the file, replacing any earlier connection. On failure db_ is null,
// and `corrupt` is true only when the file's content is at fault, which tells the caller to set it
// aside.
Status SqliteSettingsBackend::OpenFile(bool& corrupt) {
  Close();
  corrupt = false;
  if (file_.empty())
    return Status::Fail("no folder for the settings file (set GUMDROP_HOME or HOME)");
  std::error_code ec;
  fs::path dir = file_.parent_path();
  // Only a folder created here gets its permissions narrowed; one that already exists keeps what
  // it has. A failure to set them does not stop the open.
  if (!dir.empty() && !fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) return Status::Fail("can't create the folder " + dir.string() + ": " + ec.message());
    // The player's own data: not for other users of the machine.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
  }

  // Held in a local until the open succeeds, so a failed handle never reaches db_.
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    std::string error =
        std::string("can't open: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // SQLite can return a handle even when opening fails, and it has to be closed as well.
    sqlite3_close_v2(db);
    return Status::Fail(error);
  }
  db_ = db;
  // SQLite may fall back to read-only access when the file is write-protected. Finding that now
  // gives a clear error before a save is attempted.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    Close();
    return Status::Fail("the file can only be read, not written");
  }
  sqlite3_busy_timeout(db_, busyTimeoutMs_);
  sqlite3_extended_result_codes(db_, 1);

  std::string mode, check;
  Status ran = Run(db_, "PRAGMA journal_mode=WAL", &mode, rc);
  if (ran && mode != "wal") {
    Close();
    return Status::Fail("can't switch to WAL mode (journal mode is \"" + mode + "\")");
  }
  // From here each step runs only if the one before succeeded, so `ran` and `rc` still describe
  // the first failure when they are examined at the end. FULL syncs the log at each commit, so a
  // finished save survives a power loss.
  if (ran) ran = Run(db_, "PRAGMA synchronous=FULL", nullptr, rc);
  // A healthy file gives the single row "ok". Otherwise the rows describe problems, and the first
  // one becomes the error text.
  if (ran) ran = Run(db_, "PRAGMA quick_check", &check, rc);
  if (ran && check != "ok") {
    Close();
    corrupt = true;
    return Status::Fail("integrity check failed: " + check);
  }
  // The value column has no declared type on purpose of storage: SQLite then keeps integers,
  // floats and text as they were bound, which the storage checks in ReadRow depend on.
  if (ran)
    ran = Run(db_,
              "CREATE TABLE IF NOT EXISTS settings("
              "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)",
              nullptr, rc);
  if (ran) {
    // A table of that name with other columns is not ours to write into.
    Statement probe(db_, "SELECT key, type, value FROM settings LIMIT 0");
    // Preparing is enough to find missing columns; the probe is never stepped. CREATE TABLE IF NOT
    // EXISTS would have accepted any table of this name.
    if (!probe.ok()) {
      std::string error = "the settings table has an unexpected layout: " + probe.ErrorText();
      // The probe is still alive here, so the connection is really closed when the probe leaves
      // this block. The error text was copied beforehand.
      Close();
      corrupt = true;
      return Status::Fail(error);
    }
  }
  if (!ran) {
    corrupt = IsCorruption(rc);
    Close();
    return ran;
  }
  return Status::Ok();
}

// Moves the damaged file away and leaves a fresh, open, empty one in its place. If the rename
// fails, the damaged file stays and db_ is null.
Status SqliteSettingsBackend::SetAside(const std::string& why) {
  Close();
  std::error_code ec;
  fs::path aside;
  for (int n = 1;; ++n) {
    aside = file_;
    aside += ".corrupt-" + std::to_string(n);
    // An error while looking counts as a taken name, so an existing file is not overwritten by
    // mistake. If settings.db.corrupt-1 exists, the next try is settings.db.corrupt-2; the limit
    // below ends the loop when the lookups keep failing.
    if (!fs::exists(aside, ec) && !ec) break;
    if (n > 10000) return Status::Fail(Describe() + " is damaged and no free name to move it to");
  }
  fs::rename(file_, aside, ec);
  if (ec) {
    std::string text =
        Describe() + " is damaged (" + why + ") and could not be moved aside: " + ec.message();
    Log::Error("Settings", text);
    return Status::Fail(text);
  }
  // The journal files belong to the damaged file: they go with it, or SQLite would try to
  // replay them into the fresh one.
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path companion = file_;
    companion += suffix;
    if (fs::exists(companion, ec)) {
      fs::path to = aside;
      // Keeping the suffix gives settings.db.corrupt-1-wal, the name SQLite looks for beside the
      // moved database.
      to += suffix;
      fs::rename(companion, to, ec);
      if (ec) fs::remove(companion, ec);  // -shm is only an index; -wal without its db is useless
    }
  }
  movedAside_ = aside;
  // The fresh file lacks the old values that are still in memory, so a delta would lose the
  // unchanged ones. The flag stays set until a Write has committed.
  needsFullWrite_ = true;
  Log::Error("Settings", Describe() + " is damaged (" + why + "); moved it to " + aside.string() +
                             " and started a fresh settings file");
  // Damage found in the fresh file is reported as a plain failure, so there is no second move and
  // no endless loop.
  bool corrupt = false;
  if (Status opened = OpenFile(corrupt); !opened)
    return Status::Fail("can't start a fresh " + Describe() + ": " + opened.error());
  return Status::Ok();
}

// Rows that do not parse are skipped with a warning but stay in the file until their key is
// written or deleted, or the table is cleared.
Status SqliteSettingsBackend::ReadAll(Values& out, bool& corrupt) {
  out.clear();
  corrupt = false;
  Statement st(db_, "SELECT key, type, value FROM settings");
  if (!st.ok()) {
    corrupt = IsCorruption(st.prepareCode());
    return Status::Fail("can't read: " + st.ErrorText());
  }
  int rc;
  while ((rc = st.Step()) == SQLITE_ROW) {
    std::string key, why;
    SettingValue value;
    if (!ReadRow(st.get(), key, value, why)) {
      Log::Warning("Settings", file_.string() + ": key \"" + Printable(key) + "\": " + why +
                                   "; the entry is ignored");
      continue;
    }
    out[std::move(key)] = std::move(value);
  }
  if (rc != SQLITE_DONE) {
    corrupt = IsCorruption(rc);
    // Rows read before the error are dropped, so the caller never takes part of the settings for
    // the whole.
    out.clear();
    return Status::Fail("can't read: " + st.ErrorText());
  }
  return Status::Ok();
}

// Damage that could be set aside counts as success with no values; other failures, such as a lock
// or a missing folder, leave the file alone and are returned.
Status SqliteSettingsBackend::Load(Values& out) {
  out.clear();
  bool corrupt = false;
  if (Status opened = OpenFile(corrupt); !opened) {
    if (!corrupt) return Status::Fail(Describe() + ": " + opened.error());
    if (Status st = SetAside(opened.error()); !st) return st;
    return Status::Ok();  // a fresh, empty store
  }
  Status st = ReadAll(out, corrupt);
  // ReadAll has already emptied `out`, which matches the fresh file.
  if (corrupt) return SetAside(st.error());
  if (!st) return Status::Fail(Describe() + ": " + st.error());
  return Status::Ok();
}

// Applies a save completely or not at all. With `full` the table is emptied and refilled from
// `all`; otherwise only the keys in `changes` are touched. Needs an open db_.
Status SqliteSettingsBackend::WriteInTransaction(const Changes& changes, const Values& all,
                                                 bool full, bool& corrupt) {
  corrupt = false;
  int rc = SQLITE_OK;
  // Callers build `what` before the call, so the rollback can't replace SQLite's message.
  // Autocommit is on when BEGIN failed or SQLite has already rolled back by itself, and a ROLLBACK
  // would then be an error.
  auto fail = [&](int code, const std::string& what) {
    corrupt = IsCorruption(code);
    if (!sqlite3_get_autocommit(db_)) {
      // The save already failed; a rollback that fails too leaves nothing more to report.
      int ignored = SQLITE_OK;
      (void)Run(db_, "ROLLBACK", nullptr, ignored);
    }
    return Status::Fail(what);
  };
  // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
  // not halfway through the changes.
  if (Status begun = Run(db_, "BEGIN IMMEDIATE", nullptr, rc); !begun)
    return fail(rc, "can't start the save: " + begun.error());

  // Clearing must come before the inserts below, or it would remove the values just written.
  if (full || changes.clearAll) {
    if (Status cleared = Run(db_, "DELETE FROM settings", nullptr, rc); !cleared)
      return fail(rc, "can't clear: " + cleared.error());
  }
  if (!full && !changes.erased.empty()) {
    Statement del(db_, "DELETE FROM settings WHERE key = ?1");
    if (!del.ok()) return fail(del.prepareCode(), "can't delete: " + del.ErrorText());
    for (const std::string& key : changes.erased) {
      del.BindText(1, key);
      if ((rc = del.Step()) != SQLITE_DONE) return fail(rc, "can't delete: " + del.ErrorText());
      del.Reset();
    }
  }
  // The update replaces type and value together, so a key that changes from int to string never
  // keeps the old type.
  Statement put(db_,
                "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
  if (!put.ok()) return fail(put.prepareCode(), "can't write: " + put.ErrorText());
  auto write = [&](const std::string& key, const SettingValue& value) {
    put.BindText(1, key);
    put.BindText(2, TypeColumn(value.type));
    BindValue(put, 3, value);
    int r = put.Step();
    // Resetting before the return also leaves no statement running when COMMIT comes.
    put.Reset();
    return r;
  };
  if (full) {
    for (const auto& [key, value] : all)
      if ((rc = write(key, value)) != SQLITE_DONE)
        return fail(rc, "can't write: " + put.ErrorText());
  } else {
    for (const auto& [key, value] : changes.written)
      if ((rc = write(key, value)) != SQLITE_DONE)
        return fail(rc, "can't write: " + put.ErrorText());
  }
  if (Status committed = Run(db_, "COMMIT", nullptr, rc); !committed)
    return fail(rc, "can't finish the save: " + committed.error());
  return Status::Ok();
}

// Saves the changes, opening the file first if an earlier failure left it closed. needsFullWrite_
// carries over from such a failure, so values missing from the file are still written.
Status SqliteSettingsBackend::Write(const Changes& changes, const Values& all) {
  if (!db_) {
    bool corrupt = false;
    if (Status opened = OpenFile(corrupt); !opened) {
      if (!corrupt) return Status::Fail(Describe() + ": " + opened.error());
      if (Status st = SetAside(opened.error()); !st) return st;
    }
  }
  bool corrupt = false;
  Status st = WriteInTransaction(changes, all, needsFullWrite_, corrupt);
  if (corrupt) {
    if (Status aside = SetAside(st.error()); !aside) return aside;
    // The file is new and empty now, so the retry writes everything. It happens once; a second
    // failure goes back to the caller, who still has the values.
    st = WriteInTransaction(changes, all, true, corrupt);
  }
  if (!st) return Status::Fail(Describe() + ": " + st.error());
  needsFullWrite_ = false;
  return Status::Ok();
}

}  // namespace gumdrop::engine
