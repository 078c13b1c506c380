// The persisted key-value settings: integers, floats and texts by key.
//
// Values live in memory; Save() hands what changed since the last successful save to the
// backend in one step. A failed save reports the failure and keeps everything unsaved for the
// next Save(), so nothing the game wrote is dropped. Opening reads everything once.
//
// Typed like a preferences store: GetInt on a key that holds a float (or a text) gives the
// default, and so on for each getter. A setter replaces the key's value and its type.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "gumdrop/engine/Result.h"
#include "gumdrop/engine/SettingValue.h"
#include "gumdrop/engine/SettingsBackend.h"

namespace gumdrop::engine {

class SettingsStore {
 public:
  explicit SettingsStore(std::unique_ptr<SettingsBackend> backend);
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  /// Loads every saved value. On failure the store still works in memory and the next Save()
  /// loads again first (saved values never get overwritten by a store that could not read them).
  Status Open();
  bool loaded() const { return loaded_; }

  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  /// Writes what changed since the last successful save. Failure is logged and returned; the
  /// unsaved values stay for the next call.
  Status Save();
  /// Something was written or deleted since the last successful save.
  bool HasUnsavedChanges() const;

  SettingsBackend& backend() { return *backend_; }
  /// Every key with its value (for tools and tests).
  const std::map<std::string, SettingValue>& Values() const { return values_; }

 private:
  const SettingValue* Find(const std::string& key, SettingValue::Type type) const;
  void Set(const std::string& key, SettingValue value);

  std::unique_ptr<SettingsBackend> backend_;
  std::map<std::string, SettingValue> values_;
  std::set<std::string> dirty_;   // written since the last successful save
  std::set<std::string> erased_;  // deleted since the last successful save
  bool clearAll_ = false;         // DeleteAll since the last successful save
  bool loaded_ = false;
};

}  // namespace gumdrop::engine
