// A time bomb: counts down one step at the end of every turn from its field's bomb timer and ends
// the level when it reaches zero. The bombs on the field are listed per game while they are
// enabled, so the end-of-level check can read their timers and a continue can give each more
// turns.
#pragma once

#include <vector>

#include "items/ItemKind.h"

namespace gumdrop::items {

class itemTimeBomb : public ItemKind {
  GUMDROP_COMPONENT(itemTimeBomb)
 public:
  /// Turns left before the bomb goes off; never below 0.
  int timer = 15;
  /// The value the countdown started from.
  int startTimer = 15;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// The enabled bombs of this game, in the order they were enabled.
  static std::vector<itemTimeBomb*> Active();
};

}  // namespace gumdrop::items
