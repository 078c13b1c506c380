// The caption beside the limit on the level screen: "Moves" in a move-limited level, "Time" in
// a time-limited one.
//
// The caption is set when the label is enabled if the level is already loaded, otherwise when
// the level controller says the level has loaded (and again after each regeneration of the
// field, which says so too).
#pragma once

#include "gumdrop/engine/Component.h"
#include "level/GameStateEvents.h"

namespace gumdrop::gui {

class MovesLabel : public engine::Component {
  GUMDROP_COMPONENT(MovesLabel)
 public:
  MovesLabel() = default;
  // A copy starts unsubscribed: the original's listener is the original's to remove.
  MovesLabel(const MovesLabel& o) : engine::Component(o) {}

  /// Writes the caption for the level controller's level (nothing without a level or a text
  /// label on this object).
  void Reset();

  /// Listening for the level to load (for tests).
  bool Waiting() const { return levelLoadedToken_ != 0; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void StopWaiting();

  level::GameStateEvents::Token levelLoadedToken_ = 0;
};

}  // namespace gumdrop::gui
