// A text reference inside data assets: the number of a text in the language files, with the
// authored text as the fallback when that number has no translation.
#pragma once

#include <cstdint>
#include <string>

namespace gumdrop::localization {

struct LocalizationIndex {
  std::string text;
  int32_t index = 0;

  bool operator==(const LocalizationIndex&) const = default;
};

}  // namespace gumdrop::localization
