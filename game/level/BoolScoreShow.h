// For the stars goal: whether it is counted in score points rather than stars.
#pragma once

namespace gumdrop::targets {

struct BoolScoreShow {
  bool ShowTheScore = false;

  bool operator==(const BoolScoreShow&) const = default;
};

}  // namespace gumdrop::targets
