/*
 * Searches the catalogue by name from the front; the result points into `targets`, so changing
 * that list can invalidate it.
 */
#include "level/TargetEditorScriptable.h"

namespace gumdrop::targets {

const TargetContainer* TargetEditorScriptable::GetTargetbyName(std::string_view name) const {
  for (const TargetContainer& t : targets)
    if (t.name == name) return &t;
  return nullptr;
}

}  // namespace gumdrop::targets
