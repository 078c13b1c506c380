/*
 * Compares setting values and names their types.
 */
#include "gumdrop/engine/SettingValue.h"

#include <cstring>

namespace gumdrop::engine {

bool SettingValue::operator==(const SettingValue& o) const {
  if (type != o.type) return false;
  switch (type) {
    case Type::Int:
      return intValue == o.intValue;
    // Comparing bits makes a NaN equal to the same NaN, so setting it again is no change, while
    // 0.0 and -0.0 differ.
    case Type::Float:
      return std::memcmp(&floatValue, &o.floatValue, sizeof(float)) == 0;
    case Type::String:
      return text == o.text;
  }
  return false;
}

// The settings database stores these texts in its type column, so changing one makes rows already
// saved unreadable.
const char* SettingValue::TypeName(Type t) {
  switch (t) {
    case Type::Int:
      return "int";
    case Type::Float:
      return "float";
    case Type::String:
      return "string";
  }
  return "?";
}

}  // namespace gumdrop::engine
