#include "gumdrop/engine/Settings.h"

#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/SqliteSettingsBackend.h"
#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::engine {
namespace {

// Each World (each game) has its own store.
const WorldLocal<std::unique_ptr<SettingsStore>> g_store;

std::unique_ptr<SettingsStore>& Current() {
  return g_store.get();
}

}  // namespace

SettingsStore& Settings::Store() {
  auto& store = Current();
  if (!store) {
    // With no usable data folder the backend gets an empty path: it then fails every open and
    // save with a clear reason, instead of pretending to persist.
    auto file = SqliteSettingsBackend::DefaultFile();
    store = std::make_unique<SettingsStore>(
        std::make_unique<SqliteSettingsBackend>(file ? *file : std::filesystem::path()));
    (void)store->Open();  // a failure is logged by the store; it keeps working in memory
  }
  return *store;
}

Status Settings::SetStore(std::unique_ptr<SettingsStore> store) {
  Status st;
  if (store && !store->loaded()) st = store->Open();
  Current() = std::move(store);
  return st;
}

void Settings::ResetStore() {
  Current().reset();
}

int Settings::GetInt(const std::string& key, int defaultValue) {
  return Store().GetInt(key, defaultValue);
}
float Settings::GetFloat(const std::string& key, float defaultValue) {
  return Store().GetFloat(key, defaultValue);
}
std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
  return Store().GetString(key, defaultValue);
}
void Settings::SetInt(const std::string& key, int value) {
  Store().SetInt(key, value);
}
void Settings::SetFloat(const std::string& key, float value) {
  Store().SetFloat(key, value);
}
void Settings::SetString(const std::string& key, const std::string& value) {
  Store().SetString(key, value);
}
bool Settings::HasKey(const std::string& key) {
  return Store().HasKey(key);
}
void Settings::DeleteKey(const std::string& key) {
  Store().DeleteKey(key);
}
void Settings::DeleteAll() {
  Store().DeleteAll();
}
Status Settings::Save() {
  return Store().Save();
}
bool Settings::SaveOrWarn(std::string_view what) {
  Status st = Store().Save();
  if (!st)
    Log::Warning("Settings", "not saved: " + std::string(what) + " (" + st.error() +
                                 "); kept in memory for the next save");
  return st.ok();
}

}  // namespace gumdrop::engine
