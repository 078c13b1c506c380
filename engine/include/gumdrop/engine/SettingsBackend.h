// Where the settings store keeps its values between runs.
//
// The store talks to its backend twice: once to load everything when it opens, and once per
// Save() with what changed since the last successful save. The desktop build uses an SQLite
// file (SqliteSettingsBackend); an Android build can put the platform's own preferences behind
// this interface; tests use MemorySettingsBackend.
//
// A backend must make each Write all-or-nothing: after a crash the stored values are either
// those of the previous save or those of this one, never a mix.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gumdrop/engine/Result.h"
#include "gumdrop/engine/SettingValue.h"

namespace gumdrop::engine {

class SettingsBackend {
 public:
  using Values = std::map<std::string, SettingValue>;

  /// What one Save() writes: optionally a wipe first (DeleteAll), then the deletions, then the
  /// keys written since the last successful save.
  struct Changes {
    bool clearAll = false;
    std::vector<std::string> erased;
    std::vector<std::pair<std::string, SettingValue>> written;
    bool empty() const { return !clearAll && erased.empty() && written.empty(); }
  };

  virtual ~SettingsBackend() = default;

  /// Opens the backing store and reads every saved value into `out` (cleared first). A failure
  /// leaves `out` empty; the store may call Load again later.
  virtual Status Load(Values& out) = 0;

  /// Writes one save as a single all-or-nothing step. `all` is every value the store holds after
  /// this save; a backend that had to start over (its old file was unusable) writes `all`
  /// instead of the delta, so nothing held in memory is lost.
  virtual Status Write(const Changes& changes, const Values& all) = 0;

  /// Names the backing store in log lines ("settings file /home/x/.local/share/...").
  virtual std::string Describe() const = 0;
};

}  // namespace gumdrop::engine
