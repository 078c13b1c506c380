// Reading and writing level records as JSON. Field names are the records' own, enumerators are
// their numbers, and a field left out keeps its default.
//
// Besides types and ranges the reader checks what the loader relies on inside one file: a field
// holds exactly maxRows x maxCols cells, teleport links and marmalade targets lie inside their
// field, a level has at least one field and its current field index points into them.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "gumdrop/engine/JsonRead.h"
#include "level/LevelContainer.h"
#include "level/LevelData.h"
#include "level/LevelScriptable.h"
#include "level/ResourceRef.h"

namespace gumdrop::level {

class LevelJson {
 public:
  using Reader = engine::JsonReader;
  using Refs = std::vector<ResourceRef>;

  static void Read(const Reader& r, SquareTypeLayer& out);
  static void Read(const Reader& r, IngredientSpawner& out);
  static void Read(const Reader& r, SingleSpawn& out);
  static void Read(const Reader& r, ItemForEditor& out, Refs* refs);
  static void Read(const Reader& r, SquareBlocks& out, Refs* refs);
  static void Read(const Reader& r, FieldData& out, Refs* refs);
  static void Read(const Reader& r, LevelData& out, Refs* refs);
  static void Read(const Reader& r, LevelContainer& out, Refs* refs);
  static void Read(const Reader& r, LevelScriptable& out, Refs* refs);

  static nlohmann::json Write(const SquareTypeLayer& v);
  static nlohmann::json Write(const IngredientSpawner& v);
  static nlohmann::json Write(const SingleSpawn& v);
  static nlohmann::json Write(const ItemForEditor& v);
  static nlohmann::json Write(const SquareBlocks& v);
  static nlohmann::json Write(const FieldData& v);
  static nlohmann::json Write(const LevelData& v);
  static nlohmann::json Write(const LevelContainer& v);
  static nlohmann::json Write(const LevelScriptable& v);
};

}  // namespace gumdrop::level
