// The life clock, on the lives counter's timer label: below the cap it counts down to the next
// life and adds it, at the cap it reads "FULL". When the game starts or comes back to the
// foreground it first works out the lives earned while the player was away (CheckPassedTime),
// as soon as the time source has a time.
//
// A life arrives when the clock passes 1 second, not 0; at the cap the clock keeps running and
// wraps by one period.
#pragma once

#include <string>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Object.h"

namespace gumdrop::engine {
class TextLabel;
}

namespace gumdrop::purse {

class LIFESAddCounter : public engine::Component {
  GUMDROP_COMPONENT(LIFESAddCounter)
 public:
  engine::Ref<engine::TextLabel> text;
  /// The life period, seconds (taken from the purse on the first frame).
  float TotalTimeForRestLife = 900;
  /// The absence check has run since start or the last resume.
  bool startTimer = false;

  /// Lives earned while away; true when the clock goes on counting (lives below the cap).
  bool CheckPassedTime();
  void TimeCount(float tick);
  void ResetTimer();
  /// Remembers now as the time of leaving, with the clock.
  void SaveExitTime();
  /// false: as when the game goes to the background; true: as when it comes back.
  void SetFocus(bool focus);
  /// What the label shows for `rest` seconds left ("mm:ss", or "hh:mm:ss" with hours in the
  /// period).
  static std::string ClockText(float rest, bool withHours);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  bool OnMessage(std::string_view method, const std::string& arg) override;

 private:
  bool periodTaken = false;
  void TakePeriod();
};

/// Repeats the life clock elsewhere: "+1 life after " and the clock's text.
class LifeTimerDouble : public engine::Component {
  GUMDROP_COMPONENT(LifeTimerDouble)
 public:
  engine::Ref<engine::TextLabel> textSource;
  engine::Ref<engine::TextLabel> textDest;
  /// The scene path of the clock's label, looked up when `textSource` is not set.
  std::string textSourcePath;

  /// Fields: "textSource" (a scene path from a root).
  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

 protected:
  void Update() override;
};

}  // namespace gumdrop::purse
