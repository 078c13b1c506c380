// The settings store as game code calls it: Settings::GetInt("Gems", 0), Settings::Save().
//
// A thin static front over the current SettingsStore. The first call opens the default store
// (an SQLite file in the player's data folder, see SqliteSettingsBackend); tests and other
// platforms install their own with SetStore before that. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "gumdrop/engine/Result.h"
#include "gumdrop/engine/SettingsStore.h"

namespace gumdrop::engine {

class Settings {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static Status Save();
  /// Save() for callers that can do no more about a failure than say it: a failed save logs a
  /// warning naming `what` was not saved. The values stay in memory and go with the next save,
  /// so nothing is lost while the game runs. True when saved.
  static bool SaveOrWarn(std::string_view what);

  /// The current store, opening the default one on first use.
  static SettingsStore& Store();
  /// Installs a store (already opened or not: it is opened here when it has not loaded yet).
  /// Returns the outcome of that open; the store is installed either way.
  static Status SetStore(std::unique_ptr<SettingsStore> store);
  /// Drops the current store without saving; the next call opens the default one again.
  static void ResetStore();
};

}  // namespace gumdrop::engine
