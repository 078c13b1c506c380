/*
 * Keeps the settings in memory and hands only the differences to a backend. Reads look in values_;
 * a write or delete also marks its key in dirty_ or erased_, and DeleteAll replaces those marks
 * with clearAll_. Save opens the store first if that has not worked yet, passes the marks on as
 * one change set and drops them only after the backend reports success. A key is never in dirty_
 * and erased_ at once, and each dirty key is present in values_.
 */
#include "gumdrop/engine/SettingsStore.h"

#include "gumdrop/engine/Log.h"

namespace gumdrop::engine {

SettingsStore::SettingsStore(std::unique_ptr<SettingsBackend> backend)
    : backend_(std::move(backend)) {}

// On failure loaded_ stays false and the values in memory are untouched, so a later Save tries the
// open again.
Status SettingsStore::Open() {
  SettingsBackend::Values disk;
  Status st = backend_->Load(disk);
  if (!st) {
    Log::Error("Settings", "could not read the settings: " + st.error() +
                               "; settings are kept in memory until a save succeeds");
    return st;
  }
  // Values written before the open (unusual, but possible) win over the stored ones.
  if (!clearAll_)
    for (auto& [key, value] : disk)
      if (!erased_.count(key) && !values_.count(key)) values_.emplace(key, std::move(value));
  loaded_ = true;
  return Status::Ok();
}

// A key stored with another type counts as missing: after SetInt("a", 1), GetFloat("a", 2) gives
// 2, with no conversion. The pointer is only good until the entry is changed or erased.
const SettingValue* SettingsStore::Find(const std::string& key, SettingValue::Type type) const {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.type != type) return nullptr;
  return &it->second;
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
  const SettingValue* v = Find(key, SettingValue::Type::Int);
  return v ? v->intValue : defaultValue;
}

float SettingsStore::GetFloat(const std::string& key, float defaultValue) const {
  const SettingValue* v = Find(key, SettingValue::Type::Float);
  return v ? v->floatValue : defaultValue;
}

std::string SettingsStore::GetString(const std::string& key,
                                     const std::string& defaultValue) const {
  const SettingValue* v = Find(key, SettingValue::Type::String);
  return v ? v->text : defaultValue;
}

void SettingsStore::Set(const std::string& key, SettingValue value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;  // unchanged: nothing to write
  values_[key] = std::move(value);
  dirty_.insert(key);
  erased_.erase(key);
}

void SettingsStore::SetInt(const std::string& key, int value) {
  Set(key, SettingValue::Int(value));
}
void SettingsStore::SetFloat(const std::string& key, float value) {
  Set(key, SettingValue::Float(value));
}
void SettingsStore::SetString(const std::string& key, const std::string& value) {
  Set(key, SettingValue::String(value));
}

bool SettingsStore::HasKey(const std::string& key) const {
  return values_.count(key) > 0;
}

// The key is marked even when it is not in memory, because before a successful open it may still
// exist on disk.
void SettingsStore::DeleteKey(const std::string& key) {
  values_.erase(key);
  dirty_.erase(key);
  if (!clearAll_) erased_.insert(key);  // after a pending wipe the key is gone on disk anyway
}

// Writes made afterwards collect on top of the wipe: DeleteAll and then SetInt("a", 1) is saved as
// a clear plus one written key.
void SettingsStore::DeleteAll() {
  values_.clear();
  dirty_.clear();
  erased_.clear();
  clearAll_ = true;
}

bool SettingsStore::HasUnsavedChanges() const {
  return clearAll_ || !dirty_.empty() || !erased_.empty();
}

Status SettingsStore::Save() {
  if (!loaded_) {
    // Never write over a store we could not read: the delta would be right but anything that
    // depends on old values (a wipe, a full rewrite) would not.
    if (Status st = Open(); !st) return Status::Fail("settings not saved: " + st.error());
  }
  if (!HasUnsavedChanges()) return Status::Ok();

  SettingsBackend::Changes changes;
  changes.clearAll = clearAll_;
  changes.erased.assign(erased_.begin(), erased_.end());
  changes.written.reserve(dirty_.size());
  // at() finds each key, since deleting a key also takes it out of dirty_.
  for (const std::string& key : dirty_) changes.written.emplace_back(key, values_.at(key));

  // The full map goes along with the delta for a backend that has to rebuild its storage from
  // nothing.
  Status st = backend_->Write(changes, values_);
  if (!st) {
    Log::Error("Settings", "saving the settings failed: " + st.error() +
                               "; the unsaved values are kept for the next save");
    return st;
  }
  dirty_.clear();
  erased_.clear();
  clearAll_ = false;
  return Status::Ok();
}

}  // namespace gumdrop::engine
