// Switches for testing and tuning, read from the data asset "Scriptable/DebugSettings".
//
// Key codes are the engine's KeyCode values (letters are their lower-case character codes, so
// 119 is W). A missing asset means every switch off and both game speeds at 1.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace gumdrop::system {

struct DebugSettings {
  bool BonusCombinesShowLog = false;
  bool DestroyLog = false;
  bool FallingLog = false;
  bool StackTrace = false;
  bool ShowLogImmediately = false;
  bool AI = false;  // automatic test play
  int testLevel = 0;
  float TimeScaleUI = 1;
  float TimeScaleItems = 1;
  bool enableHotkeys = false;
  int Win = 0;
  int Lose = 0;
  int Restart = 0;
  int SubSwitch = 0;
  int Back = 0;
  int Regen = 0;
  std::string TestLanguage;

  static constexpr const char* kPath = "Scriptable/DebugSettings";
  static std::unique_ptr<DebugSettings> FromJson(const nlohmann::json& json,
                                                 const std::string& file,
                                                 std::vector<std::string>& errors);
  nlohmann::json ToJson() const;
};

}  // namespace gumdrop::system
