#include "gumdrop/engine/MemorySettingsBackend.h"

namespace gumdrop::engine {

Status MemorySettingsBackend::Load(Values& out) {
  out.clear();
  if (disk_->failLoad) return Status::Fail("in-memory settings: load refused (test switch)");
  out = disk_->values;
  return Status::Ok();
}

Status MemorySettingsBackend::Write(const Changes& changes, const Values& all) {
  (void)all;
  if (disk_->failWrite) return Status::Fail("in-memory settings: write refused (test switch)");
  // Built on a copy and swapped in, so a write is all-or-nothing like the file backend's.
  Values next = changes.clearAll ? Values{} : disk_->values;
  for (const auto& key : changes.erased) next.erase(key);
  for (const auto& [key, value] : changes.written) next[key] = value;
  disk_->values.swap(next);
  ++disk_->writes;
  return Status::Ok();
}

}  // namespace gumdrop::engine
