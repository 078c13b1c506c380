// A booster kind named in an interface template ("Bomb", "ExtraMoves", ...).
#pragma once

#include <string>

#include "gumdrop/engine/JsonRead.h"
#include "level/Vocabulary.h"

namespace gumdrop::gui {

/// Reads `key` as a booster kind's name into `out` when present; a name that is no kind (or
/// "None", which is no booster) is recorded as a problem naming the kinds there are.
inline void ReadBoostType(const engine::JsonReader& r, const char* key, level::BoostType& out) {
  if (!r.Has(key)) return;
  std::string name;
  if (!r.Get(key, name)) return;
  auto kind = level::EnumParse<level::BoostType>(name);
  if (!kind || *kind == level::BoostType::None) {
    std::string kinds;
    for (const auto& m : level::EnumTable<level::BoostType>::kMembers)
      if (m.value != level::BoostType::None)
        kinds += (kinds.empty() ? "" : ", ") + std::string(m.name);
    r.ErrorAt(key, "no booster kind named \"" + name + "\" (the kinds: " + kinds + ")");
    return;
  }
  out = *kind;
}

}  // namespace gumdrop::gui
