/*
 * Keeps waiting while at least one reference still resolves to an object; an empty list ends the
 * wait at once.
 */
#include "system/WaitForListNull.h"

#include <algorithm>

namespace gumdrop::system {

WaitForListNull::WaitForListNull(std::vector<engine::Ref<engine::Object>> list)
    : list_(std::move(list)) {}

bool WaitForListNull::keepWaiting() {
  return std::any_of(list_.begin(), list_.end(),
                     [](const engine::Ref<engine::Object>& r) { return r.get() != nullptr; });
}

}  // namespace gumdrop::system
