// Game-rule switches read from the data asset "Scriptable/AdditionalSettings"; each one changes
// how a bonus item or a booster behaves (see where it is read).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace gumdrop::system {

struct AdditionalSettings {
  bool MulticolorSpreadJellyOnlyUnder = false;
  bool StripedStopByUndestroyable = false;
  bool DoubleMulticolorDestroySquaresAndSpreadJelly = false;
  bool SelectableSolidBlock = false;
  bool MulticolorDestroyByBoostAndMarmalade = false;

  static constexpr const char* kPath = "Scriptable/AdditionalSettings";
  static std::unique_ptr<AdditionalSettings> FromJson(const nlohmann::json& json,
                                                      const std::string& file,
                                                      std::vector<std::string>& errors);
  nlohmann::json ToJson() const;
};

/// Gems shown as a reward on winning a level: the data asset "Scriptable/WinReward".
struct WinReward {
  int winRewardAmount = 0;

  static constexpr const char* kPath = "Scriptable/WinReward";
  static std::unique_ptr<WinReward> FromJson(const nlohmann::json& json, const std::string& file,
                                             std::vector<std::string>& errors);
  nlohmann::json ToJson() const;
};

/// Registers the loaders of the settings assets with the resource store.
void RegisterSystemAssets();

}  // namespace gumdrop::system
