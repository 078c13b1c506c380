#include "gui/Counter_.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/World.h"
#include "level/LevelData.h"
#include "level/LevelState.h"
#include "purse/InitScript.h"
#include "system/SoundBase.h"
#include "targets/TargetCounter.h"

namespace gumdrop::gui {

using engine::Color;
using engine::Settings;
using level::GameState;
using level::LevelState;

namespace {

// The limit's looks: the warning pink of the last moves, and the plum outline of the clock.
constexpr Color kWarningPink{1.0f, 0.5176f, 0.8706f, 1.0f};
constexpr Color kClockOutline{0.5804f, 0.2392f, 0.3725f, 1.0f};
// The limit turns to its warning look below this many moves or seconds.
constexpr int kWarnBelow = 6;
// The time-running-out sound repeats at most this often (game seconds).
constexpr double kTimeOutSoundGap = 5.0;
constexpr float kClockScale = 0.68f;
constexpr int kClockFontSize = 80;
constexpr float kRefreshSeconds = 0.5f;

// "mm:ss", minutes at least two digits. A clock that went past zero while a move was being
// resolved still reads "00:00" rather than a negative second count.
std::string ClockText(int seconds) {
  int left = std::max(seconds, 0);
  int minutes = static_cast<int>(static_cast<float>(left) / 60.0f);
  int rest = left - 60 * minutes;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, rest);
  return buf;
}

}  // namespace

level::LevelData* Counter_::ThisLevelData() const {
  if (std::shared_ptr<level::LevelData> shown = _thisLevelData.lock()) return shown.get();
  return level::LevelData::THIS;
}

void Counter_::Awake() {
  if (!txt)
    if (auto* label = gameObject()->GetComponent<engine::TextLabel>()) txt = label;
}

void Counter_::OnEnable() {
  lastTime = 0;
  UpdateText();
  alert = false;
  StartTask(UpdateRare());
  if (gameObject()->name == "Limit") StartTask(TimeTick());
}

void Counter_::Start() {
  if (LevelState* lm = LevelState::THIS) _thisLevelData = lm->levelData;
}

engine::Task Counter_::UpdateRare() {
  while (txt) {
    co_await engine::Seconds(kRefreshSeconds);
    UpdateText();
  }
}

engine::Task Counter_::TimeTick() {
  while (true) {
    LevelState* lm = LevelState::THIS;
    level::LevelData* data = ThisLevelData();
    if (lm && data && lm->gameStatus() == GameState::Playing &&
        data->limitType == level::LIMIT::TIME) {
      data->limit -= 1;
      if (!lm->DragBlocked()) lm->CheckWinLose();
    }
    // Back on the map the level is over; the label's next enabling starts a new clock.
    if (LevelState::GetGameStatus() == GameState::Map) co_return;
    co_await engine::Seconds(1.0f);
  }
}

void Counter_::UpdateText() {
  engine::TextLabel* label = txt.get();
  if (!label) return;
  const std::string& name = gameObject()->name;
  LevelState* lm = LevelState::THIS;

  if (name == "Score") label->text = std::to_string(LevelState::Score);
  if (name == "BestScore") {
    // The best score of the level picked on the map.
    int chosen = Settings::GetInt("OpenLevel", 0);
    label->text =
        "Best score:" + std::to_string(Settings::GetInt("Score" + std::to_string(chosen), 0));
  }
  if (name == "Limit")
    if (level::LevelData* data = ThisLevelData()) ShowLimit(*label, *data);
  if (name == "Lifes")
    label->text = purse::InitScript::Instance ? std::to_string(purse::InitScript::GetLife()) : "";
  if (name == "FailedCount" && lm)
    if (level::LevelData* data = ThisLevelData())
      label->text =
          "+" + std::to_string(data->limitType == level::LIMIT::MOVES ? lm->ExtraFailedMoves
                                                                      : lm->ExtraFailedSecs);
  if (name == "FailedPrice" && lm) label->text = std::to_string(lm->FailedCost);
  if (name == "FailedDescription" && level::LevelData::THIS) {
    // The first goal still open says why the level was lost.
    for (level::IGoalCounter* goal : level::LevelData::THIS->GetTargetCounters()) {
      if (goal && !goal->IsTotalTargetReached()) {
        label->text = goal->targetLevel.localization.failed.text;
        break;
      }
    }
  }
  if (name == "Gems") label->text = std::to_string(purse::InitScript::GetGems());
  if (name == "TargetScore")
    if (level::LevelData* data = ThisLevelData()) label->text = std::to_string(data->star1);
  if (name == "Level") label->text = std::to_string(Settings::GetInt("OpenLevel", 0));
}

void Counter_::ShowLimit(engine::TextLabel& label, level::LevelData& data) {
  const int left = data.limit;
  engine::Transform& t = gameObject()->transform();
  if (data.limitType == level::LIMIT::MOVES) {
    label.text = std::to_string(std::max(left, 0));
    t.localScale = {1, 1, 1};
    if (left < kWarnBelow) {
      label.color = kWarningPink;
      label.outlineColor = Color::White();
      alert = true;
    } else {
      alert = false;
      label.color = Color::White();
    }
    return;
  }
  label.text = ClockText(left);
  t.localScale = {kClockScale, kClockScale, kClockScale};
  label.fontSize = kClockFontSize;
  if (left < kWarnBelow && LevelState::GetGameStatus() == GameState::Playing) {
    // The last seconds: a reminder now and then; the look stays as it is.
    const double now = gameObject()->world()->clock.time;
    if (now - lastTime > kTimeOutSoundGap) {
      lastTime = static_cast<float>(now);
      system::SoundBase::PlayOneShot("timeOut");
    }
  } else {
    label.color = Color::White();
    label.outlineColor = kClockOutline;
  }
}

}  // namespace gumdrop::gui
