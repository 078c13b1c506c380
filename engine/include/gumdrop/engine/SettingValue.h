// One value in the settings store: an integer, a float or a text, kept with its type.
//
// The type is part of the value: a key written with SetInt is an integer key until it is
// written again with another setter. Reading it as another type gives the caller's default,
// the way a typed preferences store behaves, so a float is never silently truncated to an int.
#pragma once

#include <cstdint>
#include <string>

namespace gumdrop::engine {

struct SettingValue {
  enum class Type : uint8_t { Int, Float, String };

  Type type = Type::Int;
  int32_t intValue = 0;
  float floatValue = 0;
  std::string text;

  static SettingValue Int(int32_t v) {
    SettingValue s;
    s.type = Type::Int;
    s.intValue = v;
    return s;
  }
  static SettingValue Float(float v) {
    SettingValue s;
    s.type = Type::Float;
    s.floatValue = v;
    return s;
  }
  static SettingValue String(std::string v) {
    SettingValue s;
    s.type = Type::String;
    s.text = std::move(v);
    return s;
  }

  /// Same type and value (floats compared by bit pattern, so NaN equals itself).
  bool operator==(const SettingValue& o) const;
  static const char* TypeName(Type t);
};

}  // namespace gumdrop::engine
