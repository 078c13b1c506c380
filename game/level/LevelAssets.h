// Registers how the level and goal assets are read from the resource store: LevelContainer,
// LevelScriptable, TargetEditorScriptable and TargetLevel. An asset with any problem is refused
// as a whole (null, with every problem logged), because playing half a level is worse than not
// opening it.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level/ResourceRef.h"

namespace gumdrop::level {

class LevelAssets {
 public:
  /// Safe to call any number of times.
  static void Register();

  /// The kinds of asset this game stores under "Levels/".
  enum class Kind { None, LevelContainer, LevelScriptable, GoalCatalogue, LevelGoals };
  /// The kind of asset at a resource path (no extension), and the level number for
  /// "Levels/Level_<n>" and "Levels/Targets/TargetLevel<n>".
  static Kind KindOf(const std::string& resourcePath, int32_t* level = nullptr);
  static const char* KindName(Kind kind);

  /// Reads one asset of a kind and reports its problems, as the loader does; `refs` collects
  /// the resource paths it holds.
  static void Check(Kind kind, const nlohmann::json& json, const std::string& file,
                    std::vector<std::string>& errors, std::vector<ResourceRef>* refs);
};

}  // namespace gumdrop::level
