// Reading and writing the goal records as JSON: the catalogue, a level's goals, and the goal
// kinds and older sub-goals that level records carry. Field names are the records' own,
// enumerators are their numbers, sprites and templates are resource paths.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "gumdrop/engine/JsonRead.h"
#include "level/ResourceRef.h"
#include "level/SubTargetContainer.h"
#include "level/TargetContainer.h"
#include "level/TargetEditorScriptable.h"
#include "level/TargetLevel.h"

namespace gumdrop::targets {

class TargetJson {
 public:
  using Reader = engine::JsonReader;
  using Refs = std::vector<level::ResourceRef>;

  static void Read(const Reader& r, SpriteObject& out, Refs* refs);
  static void Read(const Reader& r, TargetContainer& out, Refs* refs);
  static void Read(const Reader& r, TargetObject& out, Refs* refs);
  static void Read(const Reader& r, TargetLevel& out, Refs* refs);
  static void Read(const Reader& r, TargetEditorScriptable& out, Refs* refs);
  static void Read(const Reader& r, SubTargetContainer& out, Refs* refs);

  static nlohmann::json Write(const SpriteObject& v);
  static nlohmann::json Write(const TargetContainer& v);
  static nlohmann::json Write(const TargetObject& v);
  static nlohmann::json Write(const TargetLevel& v);
  static nlohmann::json Write(const TargetEditorScriptable& v);
  static nlohmann::json Write(const SubTargetContainer& v);
};

}  // namespace gumdrop::targets
