#include "purse/LIFESAddCounter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/World.h"
#include "level/TemplateFields.h"
#include "purse/DateText.h"
#include "purse/InitScript.h"
#include "purse/ServerTime.h"

namespace gumdrop::purse {

using engine::Settings;

void LIFESAddCounter::Start() {
  if (!text) text = gameObject()->GetComponent<engine::TextLabel>();
  TakePeriod();
}

// The clock does not run while it is hidden (the map is hidden during a level): leaving it is
// leaving the game, and showing it again works out the time away as on coming back.
void LIFESAddCounter::OnEnable() {
  startTimer = false;
}

void LIFESAddCounter::OnDisable() {
  SaveExitTime();
}

void LIFESAddCounter::TakePeriod() {
  if (periodTaken) return;
  if (InitScript* purse = InitScript::Instance) {
    TotalTimeForRestLife = purse->LifePeriod();
    periodTaken = true;
  }
}

bool LIFESAddCounter::CheckPassedTime() {
  InitScript* purse = InitScript::Instance;
  if (!purse) return false;
  const float T = TotalTimeForRestLife;
  const DateTime now = ServerTime::Now();
  InitScript::DateOfExit = Settings::GetString("DateOfExit", "");
  InitScript::RestLifeTimer = std::clamp(Settings::GetFloat("RestLifeTimer", T), 0.0f, T);
  // Never left (or a text this build can't read): the player left just now.
  std::optional<DateTime> exit = ParseDate(InitScript::DateOfExit.get());
  if (!exit) {
    exit = now;
    InitScript::DateOfExit = FormatDate(now);
  }
  // A clock that went backwards gives no time.
  const float passed = std::max(0.0f, std::chrono::duration<float>(now - *exit).count());
  const float need = T * float(purse->CapOfLife - InitScript::GetLife());
  if (passed > need) {
    purse->RestoreLifes();
    InitScript::RestLifeTimer = 0;
    return false;
  }
  // The clock ran on while the player was away: a life each time it passed 1 second, the first
  // after the time that was left, then one per period.
  float rest = InitScript::RestLifeTimer - passed;
  int earned = 0;
  if (rest <= 1 && T > 0) earned = 1 + static_cast<int>(std::floor((1 - rest) / T));
  earned = std::min(earned, std::max(0, purse->CapOfLife - InitScript::GetLife()));
  InitScript::RestLifeTimer = rest + float(earned) * T;
  if (earned > 0) {
    purse->AddLife(earned);
    SaveExitTime();
  }
  return true;
}

void LIFESAddCounter::TimeCount(float tick) {
  InitScript* purse = InitScript::Instance;
  if (!purse) return;
  const float T = TotalTimeForRestLife;
  InitScript::RestLifeTimer -= tick;
  if (InitScript::RestLifeTimer <= 1 && InitScript::GetLife() < purse->CapOfLife) {
    purse->AddLife(1);
    InitScript::RestLifeTimer += T;
    if (InitScript::RestLifeTimer <= 0) InitScript::RestLifeTimer += T;
    // The life and the clock are kept together: a game killed later does not count the time
    // before this life again.
    SaveExitTime();
    return;
  }
  if (InitScript::RestLifeTimer <= 0) InitScript::RestLifeTimer += T;
}

void LIFESAddCounter::ResetTimer() {
  InitScript::RestLifeTimer += TotalTimeForRestLife;
}

void LIFESAddCounter::SaveExitTime() {
  InitScript::DateOfExit = FormatDate(ServerTime::Now());
  Settings::SetString("DateOfExit", InitScript::DateOfExit);
  Settings::SetFloat("RestLifeTimer", InitScript::RestLifeTimer);
  Settings::SaveOrWarn("the life clock on leaving (DateOfExit, RestLifeTimer)");
}

void LIFESAddCounter::SetFocus(bool focus) {
  if (focus)
    startTimer = false;  // the absence check runs again once the time source has a time
  else
    SaveExitTime();
}

bool LIFESAddCounter::OnMessage(std::string_view method, const std::string& arg) {
  if (method == "OnApplicationPause") {
    SetFocus(arg != "true");
    return true;
  }
  if (method == "OnApplicationQuit") {
    SaveExitTime();
    return true;
  }
  return false;
}

std::string LIFESAddCounter::ClockText(float rest, bool withHours) {
  char out[32];
  if (!withHours) {
    const int m = static_cast<int>(std::floor(rest / 60));
    const int s = static_cast<int>(std::floor(rest - 60.0f * m));
    std::snprintf(out, sizeof out, "%02d:%02d", m, s);
  } else {
    const int h = static_cast<int>(std::floor(rest / 3600));
    const int m = static_cast<int>(std::floor((rest - 3600.0f * h) / 60));
    const int s = static_cast<int>(std::floor(rest - 3600.0f * h - 60.0f * m));
    std::snprintf(out, sizeof out, "%02d:%02d:%02d", h, m, s);
  }
  return out;
}

void LIFESAddCounter::Update() {
  InitScript* purse = InitScript::Instance;
  if (!purse) return;
  TakePeriod();
  if (!startTimer && (ServerTime::dateReceived || ServerTime::noConnection)) {
    if (InitScript::GetLife() < purse->CapOfLife && CheckPassedTime()) startTimer = true;
  }
  TimeCount(gameObject()->world()->clock.deltaTime);
  if (!text) return;
  if (InitScript::GetLife() < purse->CapOfLife) {
    text->gameObject()->SetActive(true);
    text->text = ClockText(InitScript::RestLifeTimer, purse->TotalTimeForRestLifeHours > 0);
  } else {
    text->text = "FULL";
  }
}

engine::Status LifeTimerDouble::Load(const nlohmann::json& json, engine::TemplateLoadContext&) {
  level::TemplateFields f(json, {"textSource"});
  f.r().Get("textSource", textSourcePath);
  return f.Finish();
}

void LifeTimerDouble::Update() {
  if (!textDest) textDest = gameObject()->GetComponent<engine::TextLabel>();
  if (!textSource && !textSourcePath.empty())
    if (engine::SceneObject* o = gameObject()->world()->Find(textSourcePath))
      textSource = o->GetComponent<engine::TextLabel>();
  if (textSource && textDest) textDest->text = "+1 life after " + textSource->text;
}

}  // namespace gumdrop::purse
