// A number on the interface, kept up to date: the score, the best score of the chosen level,
// what is left of the limit, lives, gems, the continue offer's price and reward, the first
// missed goal, the score to reach and the chosen level's number.
//
// The component sits on a text label and picks what it shows by the name of its own scene
// object ("Score", "BestScore", "Limit", "Lifes", "FailedCount", "FailedPrice",
// "FailedDescription", "Gems", "TargetScore", "Level"); a label with any other name keeps its
// text. It refreshes every half second of game time while it is enabled.
//
// The "Limit" label also runs the clock of a time-limited level: once a second of game time in
// play it takes a second off the limit and lets the level controller judge the level (unless a
// move is being resolved). In its last seconds it shows a warning look and asks for the
// "timeOut" sound, at most once every five seconds.
#pragma once

#include <memory>
#include <string>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/Task.h"

namespace gumdrop::engine {
class TextLabel;
}
namespace gumdrop::level {
class LevelData;
}

namespace gumdrop::gui {

class Counter_ : public engine::Component {
  GUMDROP_COMPONENT(Counter_)
 public:
  /// The label this counter writes; taken from its own object when it is created.
  engine::Ref<engine::TextLabel> txt;
  /// Game clock seconds when the time-running-out sound last played (0 since enabled).
  float lastTime = 0;
  /// The "Limit" label of a move-limited level shows its warning look.
  bool alert = false;

  /// The level shown: the level controller's level as it was on this counter's first frame,
  /// or, before that or once that record is gone, the level most recently prepared.
  level::LevelData* ThisLevelData() const;

  /// Writes the value this label stands for (nothing without a text label).
  void UpdateText();
  /// Refreshes the text every half second of game time while the label exists.
  engine::Task UpdateRare();
  /// The level clock: a second off a time-limited level's limit each second of play.
  engine::Task TimeTick();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;

 private:
  void ShowLimit(engine::TextLabel& label, level::LevelData& data);

  // Weak: the counter must not keep a replaced level alive and go on showing (and ticking)
  // it; once the record is gone ThisLevelData falls back to the level being prepared.
  std::weak_ptr<level::LevelData> _thisLevelData;
};

}  // namespace gumdrop::gui
