// A settings backend that keeps its "saved" values in memory: for tests and for tools that
// must never touch the player's files. Can be told to fail, so tests can check that a failed
// save keeps the unsaved values.
#pragma once

#include <memory>
#include <string>

#include "gumdrop/engine/SettingsBackend.h"

namespace gumdrop::engine {

class MemorySettingsBackend : public SettingsBackend {
 public:
  /// What has been saved; shared so a test can keep looking at it after the store took the
  /// backend, or hand the same "disk" to a second store to act as a re-open.
  struct Disk {
    Values values;
    int writes = 0;
    bool failLoad = false;
    bool failWrite = false;
  };

  MemorySettingsBackend() : disk_(std::make_shared<Disk>()) {}
  explicit MemorySettingsBackend(std::shared_ptr<Disk> disk) : disk_(std::move(disk)) {}

  Status Load(Values& out) override;
  Status Write(const Changes& changes, const Values& all) override;
  std::string Describe() const override { return "in-memory settings"; }

  const std::shared_ptr<Disk>& disk() const { return disk_; }

 private:
  std::shared_ptr<Disk> disk_;
};

}  // namespace gumdrop::engine
