/*
 * Runs SettingsStore against two backends: one in memory, whose Disk record counts writes and can
 * be told to fail, and one on a SQLite file inside a TempHome. Getters answer from the store's
 * memory, so what was really saved is checked from outside: through the shared Disk, a second
 * store on the same file, or plain SQLite. Tests that go through the Settings facade either reset
 * its store at the end or work inside a World of their own, so that no store leaks into the next
 * test.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "TempHome.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/MemorySettingsBackend.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/SettingsStore.h"
#include "gumdrop/engine/SqliteSettingsBackend.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;
namespace fs = std::filesystem;

namespace {

// Returns the store even when Open fails, so a test can check how it behaves in that state; the
// outcome goes to status if the caller wants it.
std::unique_ptr<SettingsStore> OpenSqlite(const fs::path& file, Status* status = nullptr) {
  auto store = std::make_unique<SettingsStore>(std::make_unique<SqliteSettingsBackend>(file));
  Status st = store->Open();
  if (status) *status = st;
  return store;
}

// Reads one text value with plain SQLite, to look at the file from outside the store.
std::string Query(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // Stays in place when opening, preparing or stepping fails, so a failed query shows up as a
  // mismatch in the caller's comparison.
  std::string out = "<error>";
  // Read-only, so a look at a missing file fails instead of creating an empty database.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      out = t ? reinterpret_cast<const char*>(t) : "<null>";
    }
    // Finalizing a null statement does nothing, so this also covers a failed prepare.
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  return out;
}

// One key with the typed value to store under it.
struct Case {
  const char* key;
  SettingValue value;
};

// Values at the edges of each type. SQLite turns a bound NaN into NULL, so that case fails if a
// backend binds it as it is. The length 3 in "with nul" keeps the text from ending at its zero
// byte, and the last case uses the empty string as a key. Keys must stay distinct, because the
// round-trip test compares the number of stored values with the number of cases.
std::vector<Case> Cases() {
  return {
      {"zero", SettingValue::Int(0)},
      {"negative", SettingValue::Int(-1)},
      {"Int.max", SettingValue::Int(std::numeric_limits<int>::max())},
      {"Int.min", SettingValue::Int(std::numeric_limits<int>::min())},
      {"half", SettingValue::Float(0.5f)},
      {"tiny", SettingValue::Float(1e-30f)},
      {"big", SettingValue::Float(-3.4e38f)},
      {"infinite", SettingValue::Float(std::numeric_limits<float>::infinity())},
      {"nan", SettingValue::Float(std::numeric_limits<float>::quiet_NaN())},
      {"empty text", SettingValue::String("")},
      {"DateOfExit", SettingValue::String("1/2/2024 10:11:12 PM")},
      {"unicode", SettingValue::String("h\xc3\xa9llo \xe2\x98\x83")},
      {"with nul", SettingValue::String(std::string("a\0b", 3))},
      {"", SettingValue::Int(42)},
  };
}

// Picks the setter from the type tag, so a case enters the store by the same typed calls a game
// would make.
void Put(SettingsStore& s, const std::string& key, const SettingValue& v) {
  switch (v.type) {
    case SettingValue::Type::Int:
      s.SetInt(key, v.intValue);
      break;
    case SettingValue::Type::Float:
      s.SetFloat(key, v.floatValue);
      break;
    case SettingValue::Type::String:
      s.SetString(key, v.text);
      break;
  }
}

// The fallbacks handed to the getters differ from every value in Cases(), so a key that is present
// under the wrong type fails the comparison instead of passing by luck. The ASSERT leaves only
// this helper; the calling test goes on to its next case.
void ExpectHolds(const SettingsStore& s, const std::string& key, const SettingValue& v) {
  ASSERT_TRUE(s.HasKey(key)) << "key \"" << key << "\" is missing";
  switch (v.type) {
    case SettingValue::Type::Int:
      EXPECT_EQ(s.GetInt(key, 12345), v.intValue) << key;
      break;
    case SettingValue::Type::Float:
      // NaN is not equal to itself, so it needs its own check; the fallback 1.0f is a number and
      // would fail it.
      if (std::isnan(v.floatValue)) {
        EXPECT_TRUE(std::isnan(s.GetFloat(key, 1.0f))) << key;
      } else {
        EXPECT_EQ(s.GetFloat(key, 12345.0f), v.floatValue) << key;
      }
      break;
    case SettingValue::Type::String:
      EXPECT_EQ(s.GetString(key, "<default>"), v.text) << key;
      break;
  }
}

}  // namespace

// The values are checked twice: before the save, from memory, and after the first store has gone
// out of scope, from the file.
TEST(SettingsStore, EachTypeRoundTripsThroughTheFile) {
  TempHome home;
  {
    auto store = OpenSqlite(home.settingsFile());
    for (const auto& c : Cases()) Put(*store, c.key, c.value);
    for (const auto& c : Cases()) ExpectHolds(*store, c.key, c.value);
    ASSERT_TRUE(store->Save()) << "save failed";
  }
  auto reopened = OpenSqlite(home.settingsFile());
  ASSERT_TRUE(reopened->loaded());
  for (const auto& c : Cases()) ExpectHolds(*reopened, c.key, c.value);
  // Catches extra entries, and two keys that were merged into one, which the loop above could
  // miss.
  EXPECT_EQ(reopened->Values().size(), Cases().size());
}

// A key holds one value of one type. Reading it as another type converts nothing: 1.5 read as an
// int gives the default 7, not 1. Setting it again replaces both value and type.
TEST(SettingsStore, GettersAreTypedAndSettersReplaceTheType) {
  SettingsStore s(std::make_unique<MemorySettingsBackend>());
  ASSERT_TRUE(s.Open());
  s.SetFloat("Volume", 1.5f);
  EXPECT_EQ(s.GetInt("Volume", 7), 7) << "an int read of a float key gives the default";
  EXPECT_EQ(s.GetString("Volume", "d"), "d");
  EXPECT_EQ(s.GetFloat("Volume", 0), 1.5f);
  s.SetInt("Volume", 3);
  EXPECT_EQ(s.GetInt("Volume", 7), 3);
  EXPECT_EQ(s.GetFloat("Volume", -1), -1) << "a float read of an int key gives the default";
  s.SetString("Volume", "loud");
  EXPECT_EQ(s.GetInt("Volume", 7), 7);
  EXPECT_EQ(s.GetString("Volume"), "loud");
  EXPECT_EQ(s.GetInt("Missing"), 0);
  EXPECT_EQ(s.GetFloat("Missing"), 0.0f);
  EXPECT_EQ(s.GetString("Missing"), "");
}

TEST(SettingsStore, HasKeyDeleteKeyAndDeleteAllPersist) {
  TempHome home;
  {
    auto s = OpenSqlite(home.settingsFile());
    s->SetInt("Gems", 5);
    s->SetInt("Lifes", 3);
    s->SetString("DateOfExit", "x");
    // Puts "Lifes" on disk first, so that the deletion below has a stored row to remove and is not
    // settled in memory alone.
    ASSERT_TRUE(s->Save());
    s->DeleteKey("Lifes");
    EXPECT_FALSE(s->HasKey("Lifes"));
    EXPECT_EQ(s->GetInt("Lifes", -1), -1);
    // Deleting an unknown key must not make the next save fail.
    s->DeleteKey("NeverExisted");
    ASSERT_TRUE(s->Save());
  }
  {
    auto s = OpenSqlite(home.settingsFile());
    EXPECT_TRUE(s->HasKey("Gems"));
    EXPECT_FALSE(s->HasKey("Lifes")) << "a deleted key came back after a re-open";
    EXPECT_TRUE(s->HasKey("DateOfExit"));
    s->DeleteAll();
    EXPECT_FALSE(s->HasKey("Gems"));
    // Set after DeleteAll and before the same Save: the wipe must remove the old keys without
    // taking this one along, so exactly one row is left.
    s->SetInt("Lauched", 1);
    ASSERT_TRUE(s->Save());
  }
  auto s = OpenSqlite(home.settingsFile());
  EXPECT_EQ(s->Values().size(), 1u);
  EXPECT_EQ(s->GetInt("Lauched"), 1);
  EXPECT_EQ(Query(home.settingsFile(), "SELECT count(*) FROM settings"), "1");
}

TEST(SettingsStore, UnsavedValuesAreNotOnDiskAndSaveWritesOnlyChanges) {
  auto backend = std::make_unique<MemorySettingsBackend>();
  // Taken before the backend moves into the store; the test shares this record with it and can
  // inspect or alter the "disk" behind the store's back.
  auto disk = backend->disk();
  SettingsStore s(std::move(backend));
  ASSERT_TRUE(s.Open());
  s.SetInt("a", 1);
  s.SetInt("b", 2);
  EXPECT_TRUE(disk->values.empty()) << "values reached the backend before Save";
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(disk->writes, 1);
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(disk->writes, 1) << "a save with nothing changed still wrote";
  // Equal to the saved value, so it must not count as a change.
  s.SetInt("a", 1);  // same value
  EXPECT_FALSE(s.HasUnsavedChanges());
  s.SetInt("b", 3);
  disk->values.erase("a");  // a write that carried "a" would bring it back
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(disk->writes, 2);
  EXPECT_FALSE(disk->values.count("a")) << "an unchanged key was written again";
  EXPECT_EQ(disk->values.at("b").intValue, 3);
}

// A failed write must leave three things true: the disk keeps the old 10, memory keeps the new 20,
// and the change still counts as unsaved. The next save then writes it without the caller setting
// it again.
TEST(SettingsStore, FailedSaveKeepsUnsavedValuesForTheNextSave) {
  auto backend = std::make_unique<MemorySettingsBackend>();
  auto disk = backend->disk();
  SettingsStore s(std::move(backend));
  ASSERT_TRUE(s.Open());
  s.SetInt("Gems", 10);
  ASSERT_TRUE(s.Save());
  s.SetInt("Gems", 20);
  s.DeleteKey("Old");
  disk->failWrite = true;
  LogCapture log;
  Status st = s.Save();
  EXPECT_FALSE(st) << "a failed save was reported as success";
  EXPECT_TRUE(log.Contains("kept for the next save")) << "the failure was not logged";
  EXPECT_EQ(s.GetInt("Gems"), 20);
  EXPECT_TRUE(s.HasUnsavedChanges());
  EXPECT_EQ(disk->values.at("Gems").intValue, 10);
  disk->failWrite = false;
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(disk->values.at("Gems").intValue, 20);
  EXPECT_FALSE(s.HasUnsavedChanges());
}

TEST(SettingsStore, SaveOrWarnNamesWhatWasNotSavedAndKeepsItForTheNextSave) {
  auto backend = std::make_unique<MemorySettingsBackend>();
  auto disk = backend->disk();
  ASSERT_TRUE(Settings::SetStore(std::make_unique<SettingsStore>(std::move(backend))));
  Settings::SetInt("Gems", 20);
  disk->failWrite = true;
  LogCapture log;
  EXPECT_FALSE(Settings::SaveOrWarn("the gems (Gems)")) << "a failed save was reported as saved";
  // Counted, not just searched for, so a warning given twice fails too. Level and both phrases
  // must match on one entry; separate Contains calls could be met by different lines.
  int warnings = 0;
  for (const LogCapture::Entry& e : log.Lines())
    if (e.level == LogLevel::Warning &&
        e.text.find("not saved: the gems (Gems)") != std::string::npos &&
        e.text.find("kept in memory for the next save") != std::string::npos)
      ++warnings;
  EXPECT_EQ(warnings, 1) << "the failed save did not name what was lost";
  EXPECT_EQ(Settings::GetInt("Gems"), 20) << "the value was dropped from memory";
  EXPECT_FALSE(disk->values.count("Gems"));

  disk->failWrite = false;
  // Drops the warning of the failed save, which would otherwise match the "not saved" check below.
  log.Clear();
  EXPECT_TRUE(Settings::SaveOrWarn("the gems (Gems)"));
  EXPECT_FALSE(log.Contains("not saved")) << "a good save warned";
  EXPECT_EQ(disk->values.at("Gems").intValue, 20) << "the next save did not write the kept value";
  // Drops the memory store so that later users of the facade don't inherit it.
  Settings::ResetStore();
}

// While the load fails, changes are accepted in memory but Save refuses to write, so the stored 99
// and 4 stay as they are. Once loading works, a plain Save, with no second Open by the caller,
// applies both the new value and the deletion.
TEST(SettingsStore, UnreadableStoreNeverOverwritesWhatItCouldNotRead) {
  // Made before the store, so it already holds values and is set to fail when Open first loads it.
  auto disk = std::make_shared<MemorySettingsBackend::Disk>();
  disk->values["Gems"] = SettingValue::Int(99);
  disk->values["Lifes"] = SettingValue::Int(4);
  disk->failLoad = true;
  SettingsStore s(std::make_unique<MemorySettingsBackend>(disk));
  LogCapture log;
  EXPECT_FALSE(s.Open());
  EXPECT_TRUE(log.Contains("could not read"));
  s.SetInt("Gems", 5);
  s.DeleteKey("Lifes");
  EXPECT_FALSE(s.Save()) << "saved over a store it could not read";
  EXPECT_EQ(disk->values.at("Gems").intValue, 99);
  disk->failLoad = false;
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(disk->values.at("Gems").intValue, 5) << "the value set while unreadable was lost";
  EXPECT_FALSE(disk->values.count("Lifes")) << "the deletion made while unreadable was lost";
}

// Keys full of quotes, comment marks and wildcards must reach SQLite as data. Were they pasted
// into the statement text, the table or other rows could be lost.
TEST(SettingsStore, SqlLookingKeysAreStoredAsPlainKeys) {
  TempHome home;
  const std::vector<std::string> keys = {"a'; DROP TABLE x; --", "'); DELETE FROM settings; --",
                                         "\" OR 1=1 --",         "settings",
                                         "Level.001.StarsCount", "%_*?"};
  {
    auto s = OpenSqlite(home.settingsFile());
    s->SetInt("keep", 1);
    for (size_t i = 0; i < keys.size(); ++i) s->SetString(keys[i], "v" + std::to_string(i));
    ASSERT_TRUE(s->Save());
    s->DeleteKey("%_*?");  // a pattern-looking key deletes only itself
    ASSERT_TRUE(s->Save());
  }
  auto s = OpenSqlite(home.settingsFile());
  EXPECT_EQ(s->GetInt("keep"), 1);
  // Stops one short, because the last key is the one deleted above.
  for (size_t i = 0; i + 1 < keys.size(); ++i)
    EXPECT_EQ(s->GetString(keys[i]), "v" + std::to_string(i)) << keys[i];
  EXPECT_FALSE(s->HasKey("%_*?"));
  // Six keys plus "keep" less the deleted one leaves six rows, the same as keys.size().
  EXPECT_EQ(Query(home.settingsFile(), "SELECT count(*) FROM settings"),
            std::to_string(keys.size()));
}

TEST(SettingsStore, FileUsesWalAndTheDefaultPathIsUnderGumdropHome) {
  TempHome home;
  auto file = SqliteSettingsBackend::DefaultFile();
  ASSERT_TRUE(file) << file.error();
  EXPECT_EQ(*file, home.dir() / "settings.db");

  Settings::ResetStore();
  Settings::SetInt("Gems", 7);
  Settings::SetFloat("RestLifeTimer", 12.5f);
  ASSERT_TRUE(Settings::Save());
  // Forgets what is held in memory, so the 7 read next has to come from the file.
  Settings::ResetStore();
  EXPECT_EQ(Settings::GetInt("Gems"), 7) << "the facade did not reopen the same file";
  EXPECT_EQ(Settings::GetFloat("RestLifeTimer"), 12.5f);
  // WAL mode is recorded in the database file itself, so this separate connection sees it as well.
  EXPECT_EQ(Query(*file, "PRAGMA journal_mode"), "wal");
  Settings::ResetStore();
}

TEST(SettingsStore, CorruptFileIsReportedMovedAsideAndReplaced) {
  TempHome home;
  const std::string garbage = "this is not a database, just bytes \x01\x02\x03 and more of them";
  // The text doesn't start with SQLite's file header, so SQLite won't accept it as a database.
  TempHome::WriteFile(home.settingsFile(), std::string(garbage) + std::string(4096, '\x7f'));

  LogCapture log;
  Status st;
  auto s = OpenSqlite(home.settingsFile(), &st);
  // Damage does not make Open fail: the store comes up loaded and empty, and the log is where the
  // loss is reported.
  EXPECT_TRUE(st) << st.error();
  EXPECT_TRUE(s->loaded());
  EXPECT_TRUE(s->Values().empty());
  EXPECT_TRUE(log.Contains(home.settingsFile().string())) << "the log line does not name the file";
  EXPECT_TRUE(log.Contains("damaged"));

  fs::path aside = home.dir() / "settings.db.corrupt-1";
  ASSERT_TRUE(fs::exists(aside)) << "the damaged file was not kept";
  EXPECT_EQ(TempHome::ReadFile(aside), std::string(garbage) + std::string(4096, '\x7f'));
  // The cast holds because OpenSqlite builds its store on exactly this backend.
  auto& backend = static_cast<SqliteSettingsBackend&>(s->backend());
  EXPECT_EQ(backend.movedAside(), aside);

  s->SetInt("Gems", 3);
  ASSERT_TRUE(s->Save());
  // Closes the database before a second store opens the same file.
  s.reset();
  EXPECT_EQ(OpenSqlite(home.settingsFile())->GetInt("Gems"), 3);

  // A second damaged file takes the next free name; the first one stays.
  TempHome::WriteFile(home.settingsFile(), "garbage again, long enough to be read as a header....");
  // These side files belong to the good database just overwritten and must not be paired with the
  // new garbage. Removing one that is already gone is no error.
  fs::remove(home.dir() / "settings.db-wal");
  fs::remove(home.dir() / "settings.db-shm");
  auto again = OpenSqlite(home.settingsFile());
  EXPECT_TRUE(fs::exists(home.dir() / "settings.db.corrupt-2"));
  EXPECT_TRUE(fs::exists(aside));
  EXPECT_TRUE(again->loaded());
}

TEST(SettingsStore, StoredEntriesOfTheWrongShapeAreIgnoredWithAWarning) {
  TempHome home;
  {
    auto s = OpenSqlite(home.settingsFile());
    s->SetInt("good", 5);
    ASSERT_TRUE(s->Save());
  }
  // Plain SQLite is used because the store's typed setters can't produce such rows.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(home.settingsFile().c_str(), &db), SQLITE_OK);
  // Each row breaks a different rule: text under a number type, an integer above the 32-bit
  // maximum of 2147483647, a blob under string, and a type name the store doesn't know. None may
  // hide the good row or stop the load.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO settings VALUES('textInt', 'int', 'abc');"
                         "INSERT INTO settings VALUES('huge', 'int', 5000000000);"
                         "INSERT INTO settings VALUES('textFloat', 'float', 'x');"
                         "INSERT INTO settings VALUES('blobString', 'string', x'00ff');"
                         "INSERT INTO settings VALUES('odd', 'bool', 1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  LogCapture log;
  auto s = OpenSqlite(home.settingsFile());
  EXPECT_EQ(s->GetInt("good"), 5);
  for (const char* bad : {"textInt", "huge", "textFloat", "blobString", "odd"}) {
    EXPECT_FALSE(s->HasKey(bad)) << bad;
    // The quotes around the key keep a short name such as "odd" from matching inside some other
    // word of the log.
    EXPECT_TRUE(log.Contains(std::string("\"") + bad + "\"")) << "no warning names " << bad;
  }
}

TEST(SettingsStore, SaveBlockedByAnotherWriterFailsAndSucceedsLater) {
  TempHome home;
  auto backend = std::make_unique<SqliteSettingsBackend>(home.settingsFile());
  // With no waiting time SQLite reports the lock at once, so the blocked save doesn't stall the
  // test.
  backend->SetBusyTimeoutMs(0);
  SettingsStore s(std::move(backend));
  ASSERT_TRUE(s.Open());
  s.SetInt("Gems", 1);
  ASSERT_TRUE(s.Save());

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(home.settingsFile().c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock right away, without writing anything; a plain BEGIN would take
  // no lock yet and the save would get through.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  s.SetInt("Gems", 2);
  {
    LogCapture log;
    EXPECT_FALSE(s.Save()) << "a save that could not take the write lock was reported as done";
    EXPECT_TRUE(log.Contains("settings.db"));
  }
  EXPECT_EQ(s.GetInt("Gems"), 2);
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  // The value 2 was kept through the failure, so once the lock is free a bare Save is enough.
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(OpenSqlite(home.settingsFile())->GetInt("Gems"), 2);
}

TEST(SettingsStore, FolderThatCannotBeMadeIsReportedAndNothingIsLostInMemory) {
  TempHome home;
  // A plain file in the place of the parent folder makes creating the folder fail whatever rights
  // the user has, which a permission bit would not do for root.
  TempHome::WriteFile(home.dir() / "blocker", "a file where a folder should be");
  fs::path file = home.dir() / "blocker" / "settings.db";
  LogCapture log;
  Status st;
  auto s = OpenSqlite(file, &st);
  EXPECT_FALSE(st);
  // The error has to name the path, so the player can tell which folder is at fault.
  EXPECT_NE(st.error().find("blocker"), std::string::npos) << st.error();
  s->SetInt("Gems", 4);
  EXPECT_FALSE(s->Save());
  EXPECT_EQ(s->GetInt("Gems"), 4);
  EXPECT_TRUE(s->HasUnsavedChanges());
}

// The facade works on the store of the world whose Scope is active, so the same key can hold 10 in
// one world and be absent in the other.
TEST(Settings, EachWorldHasItsOwnStore) {
  World a;
  World b;
  for (World* w : {&a, &b}) {
    World::Scope in(*w);
    ASSERT_TRUE(Settings::SetStore(
        std::make_unique<SettingsStore>(std::make_unique<MemorySettingsBackend>())));
  }
  {
    World::Scope in(a);
    Settings::SetInt("Gems", 10);
  }
  World::Scope in(b);
  EXPECT_FALSE(Settings::HasKey("Gems"));
  Settings::SetInt("Gems", 3);
  // Opened while the scope of b is still alive: the innermost scope decides.
  World::Scope inA(a);
  EXPECT_EQ(Settings::GetInt("Gems"), 10);
}
