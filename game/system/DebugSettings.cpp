/*
 * Turns a JSON object into a DebugSettings and back. FromJson checks the object first, fills a
 * fresh struct key by key, checks three ranges, and hands the struct over only if the run added no
 * error. ToJson writes the same keys, so a new setting has to go into the accepted list, the reads
 * and ToJson alike.
 */
#include "system/DebugSettings.h"

#include <nlohmann/json.hpp>

#include "gumdrop/engine/JsonRead.h"
#include "level/JsonFields.h"

namespace gumdrop::system {

std::unique_ptr<DebugSettings> DebugSettings::FromJson(const nlohmann::json& json,
                                                       const std::string& file,
                                                       std::vector<std::string>& errors) {
  engine::JsonReader r(json, file, &errors);
  // The list may already hold errors from elsewhere, so success is judged by growth: with 2 on
  // entry, 3 at the end means failure.
  size_t before = errors.size();
  if (!level::JsonFields::Object(
          r,
          {"BonusCombinesShowLog", "DestroyLog", "FallingLog", "StackTrace", "ShowLogImmediately",
           "AI", "testLevel", "TimeScaleUI", "TimeScaleItems", "enableHotkeys", "Win", "Lose",
           "Restart", "SubSwitch", "Back", "Regen", "TestLanguage"}))
    return nullptr;
  auto s = std::make_unique<DebugSettings>();
  r.Get("BonusCombinesShowLog", s->BonusCombinesShowLog);
  r.Get("DestroyLog", s->DestroyLog);
  r.Get("FallingLog", s->FallingLog);
  r.Get("StackTrace", s->StackTrace);
  r.Get("ShowLogImmediately", s->ShowLogImmediately);
  r.Get("AI", s->AI);
  r.Get("testLevel", s->testLevel);
  r.Get("TimeScaleUI", s->TimeScaleUI);
  r.Get("TimeScaleItems", s->TimeScaleItems);
  r.Get("enableHotkeys", s->enableHotkeys);
  r.Get("Win", s->Win);
  r.Get("Lose", s->Lose);
  r.Get("Restart", s->Restart);
  r.Get("SubSwitch", s->SubSwitch);
  r.Get("Back", s->Back);
  r.Get("Regen", s->Regen);
  r.Get("TestLanguage", s->TestLanguage);
  // The range checks run on without returning, so a file with both speeds negative gets both
  // reports. 0 passes.
  if (s->TimeScaleUI < 0) r.ErrorAt("TimeScaleUI", "a game speed can't be negative");
  if (s->TimeScaleItems < 0) r.ErrorAt("TimeScaleItems", "a game speed can't be negative");
  if (s->testLevel < 0) r.ErrorAt("testLevel", "a level number can't be negative");
  if (errors.size() != before) return nullptr;
  return s;
}

nlohmann::json DebugSettings::ToJson() const {
  // nlohmann::json makes an object of this list because each entry is a pair that starts with a
  // string.
  return {{"BonusCombinesShowLog", BonusCombinesShowLog},
          {"DestroyLog", DestroyLog},
          {"FallingLog", FallingLog},
          {"StackTrace", StackTrace},
          {"ShowLogImmediately", ShowLogImmediately},
          {"AI", AI},
          {"testLevel", testLevel},
          {"TimeScaleUI", TimeScaleUI},
          {"TimeScaleItems", TimeScaleItems},
          {"enableHotkeys", enableHotkeys},
          {"Win", Win},
          {"Lose", Lose},
          {"Restart", Restart},
          {"SubSwitch", SubSwitch},
          {"Back", Back},
          {"Regen", Regen},
          {"TestLanguage", TestLanguage}};
}

}  // namespace gumdrop::system
