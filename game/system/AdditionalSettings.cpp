/*
 * Converts two small settings assets between JSON and structs, and registers their loaders, along
 * with that of DebugSettings, with the resource store. Each FromJson either returns a complete
 * object or returns null and leaves the reasons in the caller's error list, so no half-read
 * settings get out. Each ToJson writes the same keys that its FromJson reads.
 */
#include "system/AdditionalSettings.h"

#include <nlohmann/json.hpp>

#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Resources.h"
#include "level/JsonFields.h"
#include "system/DebugSettings.h"

namespace gumdrop::system {

std::unique_ptr<AdditionalSettings> AdditionalSettings::FromJson(const nlohmann::json& json,
                                                                 const std::string& file,
                                                                 std::vector<std::string>& errors) {
  engine::JsonReader r(json, file, &errors);
  // The list may already hold errors from elsewhere, so success is judged by whether it grew
  // during this call, not by whether it is empty.
  size_t before = errors.size();
  if (!level::JsonFields::Object(
          r, {"MulticolorSpreadJellyOnlyUnder", "StripedStopByUndestroyable",
              "DoubleMulticolorDestroySquaresAndSpreadJelly", "SelectableSolidBlock",
              "MulticolorDestroyByBoostAndMarmalade"}))
    return nullptr;
  auto s = std::make_unique<AdditionalSettings>();
  // The results of these reads are not checked one by one. All five run before the count is
  // compared, so a single load can report several bad fields together.
  r.Get("MulticolorSpreadJellyOnlyUnder", s->MulticolorSpreadJellyOnlyUnder);
  r.Get("StripedStopByUndestroyable", s->StripedStopByUndestroyable);
  r.Get("DoubleMulticolorDestroySquaresAndSpreadJelly",
        s->DoubleMulticolorDestroySquaresAndSpreadJelly);
  r.Get("SelectableSolidBlock", s->SelectableSolidBlock);
  r.Get("MulticolorDestroyByBoostAndMarmalade", s->MulticolorDestroyByBoostAndMarmalade);
  if (errors.size() != before) return nullptr;
  return s;
}

// These keys must match the list in FromJson; a switch renamed or added in one place needs the
// same change in the other.
nlohmann::json AdditionalSettings::ToJson() const {
  return {{"MulticolorSpreadJellyOnlyUnder", MulticolorSpreadJellyOnlyUnder},
          {"StripedStopByUndestroyable", StripedStopByUndestroyable},
          {"DoubleMulticolorDestroySquaresAndSpreadJelly",
           DoubleMulticolorDestroySquaresAndSpreadJelly},
          {"SelectableSolidBlock", SelectableSolidBlock},
          {"MulticolorDestroyByBoostAndMarmalade", MulticolorDestroyByBoostAndMarmalade}};
}

std::unique_ptr<WinReward> WinReward::FromJson(const nlohmann::json& json, const std::string& file,
                                               std::vector<std::string>& errors) {
  engine::JsonReader r(json, file, &errors);
  size_t before = errors.size();
  if (!level::JsonFields::Object(r, {"winRewardAmount"})) return nullptr;
  auto s = std::make_unique<WinReward>();
  // Here a false result from Get fails the load as well, while the switches above go by the error
  // count alone.
  if (!r.Get("winRewardAmount", s->winRewardAmount) || errors.size() != before) return nullptr;
  // Zero passes, as a win without gems; -1 is reported against the field and gives null.
  if (s->winRewardAmount < 0) {
    r.ErrorAt("winRewardAmount", "a reward can't be negative");
    return nullptr;
  }
  return s;
}

nlohmann::json WinReward::ToJson() const {
  return {{"winRewardAmount", winRewardAmount}};
}

// The store needs a type's loader before it can build that asset, so this has to run before the
// first load of any of the three.
void RegisterSystemAssets() {
  engine::Resources::RegisterLoader<DebugSettings>(&DebugSettings::FromJson);
  engine::Resources::RegisterLoader<AdditionalSettings>(&AdditionalSettings::FromJson);
  engine::Resources::RegisterLoader<WinReward>(&WinReward::FromJson);
}

}  // namespace gumdrop::system
