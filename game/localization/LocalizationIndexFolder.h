// The two texts of a goal kind: what the goal asks for, and what is shown when it was missed.
#pragma once

#include "localization/LocalizationIndex.h"

namespace gumdrop::localization {

struct LocalizationIndexFolder {
  LocalizationIndex description;
  LocalizationIndex failed;

  bool operator==(const LocalizationIndexFolder&) const = default;
};

}  // namespace gumdrop::localization
