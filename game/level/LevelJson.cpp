/*
 * Turns level records into JSON and back with one Read and one Write overload per record type,
 * which call each other the way the records nest: a level, its fields, their cells, and each
 * cell's layers, spawners and item. A Read first hands its key list to J::Object and leaves the
 * output untouched when that refuses. Otherwise it fills the members and reports broken rules
 * through the Reader; nothing is returned, so callers learn of bad data from the reader's errors.
 * Rules that span several members are checked after those members are read. The refs pointer is
 * passed down unchanged to the item and target readers.
 */
#include "level/LevelJson.h"

#include "level/JsonFields.h"
#include "level/TargetJson.h"

namespace gumdrop::level {

using J = JsonFields;
using targets::TargetJson;

namespace {

// Coordinates count from 0 and the upper bounds are exclusive: with 9 columns and 8 rows, (8, 7)
// is inside and (9, 7) is not. Callers pass columns before rows, the reverse of the "maxRows x
// maxCols" wording used elsewhere.
bool Inside(Vector2Int v, int32_t cols, int32_t rows) {
  return v.x >= 0 && v.y >= 0 && v.x < cols && v.y < rows;
}

std::string Text(Vector2Int v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

}  // namespace

// The key list given to J::Object, the reads below it and the matching Write spell out the same
// names, so a new member has to be added in all three places.
void LevelJson::Read(const Reader& r, SquareTypeLayer& out) {
  if (!J::Object(r, {"squareType", "anotherSquare", "originalPos", "rotate", "size"})) return;
  J::GetEnum(r, "squareType", out.squareType);
  r.Get("anotherSquare", out.anotherSquare);
  J::GetVector2Int(r, "originalPos", out.originalPos);
  r.Get("rotate", out.rotate);
  J::GetVector2Int(r, "size", out.size);
  // Zero is accepted. A negative size stays in out, so the reported error is the only sign that
  // the record is bad.
  if (out.size.x < 0 || out.size.y < 0) r.ErrorAt("size", "a block size can't be negative");
}

void LevelJson::Read(const Reader& r, IngredientSpawner& out) {
  // "persentage" is how the key is spelled in the files. Write uses the same spelling, and
  // changing one side alone would stop written levels from reading back.
  if (!J::Object(r, {"Ingredient_01", "Ingredient_02", "Ingredient_01_persentage",
                     "Ingredient_02_persentage"}))
    return;
  r.Get("Ingredient_01", out.Ingredient_01);
  r.Get("Ingredient_02", out.Ingredient_02);
  // These chances run from 0 to 100, unlike the fractions of SingleSpawn: a quarter is 25 here and
  // 0.25 there.
  J::GetFloat(r, "Ingredient_01_persentage", out.Ingredient_01_persentage, 0, 100);
  J::GetFloat(r, "Ingredient_02_persentage", out.Ingredient_02_persentage, 0, 100);
}

void LevelJson::Read(const Reader& r, SingleSpawn& out) {
  if (!J::Object(r, {"SpawnId", "position", "direction", "SpawnPersentage", "SpawnPersentage_2",
                     "IngredentSpawner_01", "IngredentSpawner_02", "SpawnersType", "SpawnersType_2",
                     "rotationType"}))
    return;
  r.Get("SpawnId", out.SpawnId);
  J::GetVector2Int(r, "position", out.position);
  r.Get("direction", out.direction);
  // Chances are fractions: 0.25 throws the special kind in a quarter of the time.
  J::GetFloat(r, "SpawnPersentage", out.SpawnPersentage, 0, 1);
  J::GetFloat(r, "SpawnPersentage_2", out.SpawnPersentage_2, 0, 1);
  // The presence test keeps the default spawner when the key is left out; without it, Read would
  // be handed a child that isn't there.
  if (J::Present(r, "IngredentSpawner_01"))
    Read(r.Child("IngredentSpawner_01"), out.IngredentSpawner_01);
  if (J::Present(r, "IngredentSpawner_02"))
    Read(r.Child("IngredentSpawner_02"), out.IngredentSpawner_02);
  J::GetEnum(r, "SpawnersType", out.SpawnersType);
  J::GetEnum(r, "SpawnersType_2", out.SpawnersType_2);
  J::GetEnum(r, "rotationType", out.rotationType);
}

void LevelJson::Read(const Reader& r, ItemForEditor& out, Refs* refs) {
  if (!J::Object(r, {"Color", "ItemType", "Texture", "Item", "EnableMarmaladeTargets",
                     "TargetMarmaladePositions", "order"}))
    return;
  J::GetInt(r, "Color", out.Color, 0);
  J::GetEnum(r, "ItemType", out.ItemType);
  // The kind goes along with the path, so that Texture is treated as a sprite and Item as a
  // template. These two calls are where the refs handed down from the level are used for a cell.
  J::GetPath(r, "Texture", out.Texture, ResourceRef::Kind::Sprite, refs);
  J::GetPath(r, "Item", out.Item, ResourceRef::Kind::Template, refs);
  r.Get("EnableMarmaladeTargets", out.EnableMarmaladeTargets);
  // Positions are taken as they stand, because an item doesn't know the size of its field. The
  // FieldData overload checks them once the grid is known.
  J::GetList(r, "TargetMarmaladePositions", out.TargetMarmaladePositions,
             [](const Reader& e, Vector2Int& v) { J::AsVector2Int(e, v); });
  r.Get("order", out.order);
}

void LevelJson::Read(const Reader& r, SquareBlocks& out, Refs* refs) {
  if (!J::Object(
          r, {"blocks", "spawners", "block", "blockLayer", "obstacle", "obstacleLayer", "position",
              "direction", "enterSquare", "isEnterTeleport", "teleportCoordinatesLinked",
              "teleportCoordinatesLinkedBack", "guiRect", "item", "separatorIndexes"}))
    return;
  // Layers and spawners hold no resource paths, so their readers take no refs; the item below
  // does.
  J::GetList(r, "blocks", out.blocks, [](const Reader& e, SquareTypeLayer& l) { Read(e, l); });
  J::GetList(r, "spawners", out.spawners, [](const Reader& e, SingleSpawn& s) { Read(e, s); });
  J::GetEnum(r, "block", out.block);
  J::GetInt(r, "blockLayer", out.blockLayer, 0, FieldData::kMaxLayers);
  J::GetEnum(r, "obstacle", out.obstacle);
  J::GetInt(r, "obstacleLayer", out.obstacleLayer, 0, FieldData::kMaxLayers);
  J::GetVector2Int(r, "position", out.position);
  r.Get("direction", out.direction);
  r.Get("enterSquare", out.enterSquare);
  r.Get("isEnterTeleport", out.isEnterTeleport);
  // Both links are stored unchecked here, since a cell can't tell how large its field is. The
  // FieldData overload judges them.
  J::GetVector2Int(r, "teleportCoordinatesLinked", out.teleportCoordinatesLinked);
  J::GetVector2Int(r, "teleportCoordinatesLinkedBack", out.teleportCoordinatesLinkedBack);
  J::GetRect(r, "guiRect", out.guiRect);
  if (J::Present(r, "item")) Read(r.Child("item"), out.item, refs);
  J::GetBoolArray(r, "separatorIndexes", out.separatorIndexes);
}

// Works in three steps whose order matters: read the members, make sure the cell count fits the
// grid, then test every position in the cells against that grid.
void LevelJson::Read(const Reader& r, FieldData& out, Refs* refs) {
  if (!J::Object(r, {"subLevel", "maxRows", "maxCols", "noRegenLevel", "scrollLevel",
                     "levelSquares", "row", "bombTimer", "layers", "switchSublevelNoMatch"}))
    return;
  r.Get("subLevel", out.subLevel);
  // A 0 gets past these two bounds and is reported further down, where the cell count is known.
  J::GetInt(r, "maxRows", out.maxRows, 0);
  J::GetInt(r, "maxCols", out.maxCols, 0);
  r.Get("noRegenLevel", out.noRegenLevel);
  r.Get("scrollLevel", out.scrollLevel);
  J::GetList(r, "levelSquares", out.levelSquares,
             [refs](const Reader& e, SquareBlocks& c) { Read(e, c, refs); });
  r.Get("row", out.row);
  r.Get("bombTimer", out.bombTimer);
  J::GetInt(r, "layers", out.layers, 0);
  r.Get("switchSublevelNoMatch", out.switchSublevelNoMatch);

  // The grid and its cells must agree, or a cell look-up would land outside the cells.
  int64_t cells = static_cast<int64_t>(out.maxRows) * out.maxCols;
  // The product is computed in 64 bits, as 50000 x 50000 = 2500000000 would overflow 32. A 9 x 9
  // grid needs 81 cells; with 80 the message ends in "9 x 9 = 81".
  if (cells != static_cast<int64_t>(out.levelSquares.size())) {
    r.ErrorAt("levelSquares", "holds " + std::to_string(out.levelSquares.size()) +
                                  " cells, but maxRows x maxCols is " +
                                  std::to_string(out.maxRows) + " x " +
                                  std::to_string(out.maxCols) + " = " + std::to_string(cells));
    // With the grid's size in doubt, judging links and marks against it would only pile further
    // errors on the first one.
    return;
  }
  // An empty list with 0 rows or columns passes the comparison above, because 0 equals 0, so it
  // needs a test of its own.
  if (cells == 0) {
    r.ErrorAt("levelSquares", "a field needs at least one cell");
    return;
  }
  // Cells given as something other than a list were reported above; cells left out are the
  // field's default ones, which link nowhere.
  Reader squares = r.Child("levelSquares");
  if (!squares.IsArray()) return;
  // Index i pairs the parsed cell in out with its JSON element: the value is judged from the
  // first, and the error is placed at the second.
  for (size_t i = 0; i < out.levelSquares.size(); ++i) {
    const SquareBlocks& c = out.levelSquares[i];
    Reader cell = squares.Element(i);
    auto checkLink = [&](const char* key, Vector2Int v) {
      // kNoLink means the cell links nowhere and is exempt. In a field of 9 columns and 8 rows,
      // (8, 8) is reported because the last row is 7.
      if (v != SquareBlocks::kNoLink && !Inside(v, out.maxCols, out.maxRows))
        cell.ErrorAt(key, Text(v) + " is outside the " + std::to_string(out.maxCols) + " x " +
                              std::to_string(out.maxRows) + " field (columns x rows)");
    };
    checkLink("teleportCoordinatesLinked", c.teleportCoordinatesLinked);
    checkLink("teleportCoordinatesLinkedBack", c.teleportCoordinatesLinkedBack);
    // Unlike a link, a mark has no exempt value: each one listed must be inside the field. The
    // error goes to element k, so the message points at the exact entry.
    for (size_t k = 0; k < c.item.TargetMarmaladePositions.size(); ++k) {
      Vector2Int p = c.item.TargetMarmaladePositions[k];
      if (!Inside(p, out.maxCols, out.maxRows))
        cell.Child("item")
            .Child("TargetMarmaladePositions")
            .Element(k)
            .Error(Text(p) + " is outside the field");
    }
  }
}

void LevelJson::Read(const Reader& r, LevelData& out, Refs* refs) {
  if (!J::Object(r, {"SpawnerExits", "Name", "levelNum", "fields", "target", "targetIndex",
                     "limitType", "ingrCountTarget", "limit", "colorLimit", "star1", "star2",
                     "star3", "enableMarmalade", "selectedTutorial", "currentSublevelIndex",
                     "subTargetsContainers", "generateIngredientOnlyFromSpawner"}))
    return;
  r.Get("SpawnerExits", out.SpawnerExits);
  J::GetInt(r, "levelNum", out.levelNum, 0);
  // The default name is built from levelNum, so the number has to be read first. A "Name" in the
  // file then replaces the default; setting the default after that read would wipe out the given
  // name.
  out.Name = LevelData::DefaultName(out.levelNum);
  r.Get("Name", out.Name);
  J::GetList(r, "fields", out.fields, [refs](const Reader& e, FieldData& f) { Read(e, f, refs); });
  // The target is optional. It is read into a local and moved in, so a file without the key leaves
  // out.target as it was.
  if (J::Present(r, "target")) {
    targets::TargetContainer kind;
    TargetJson::Read(r.Child("target"), kind, refs);
    out.target = std::move(kind);
  }
  J::GetInt(r, "targetIndex", out.targetIndex, 0);
  J::GetEnum(r, "limitType", out.limitType);
  J::GetIntArray(r, "ingrCountTarget", out.ingrCountTarget);
  // GetIntArray is given no range, so the counts are checked here one by one: for [3, -1] the
  // error lands on element 1.
  for (size_t i = 0; i < out.ingrCountTarget.size(); ++i)
    if (out.ingrCountTarget[i] < 0)
      r.Child("ingrCountTarget").Element(i).Error("a required count can't be negative");
  J::GetInt(r, "limit", out.limit, 1);
  // The upper bound is kMaxColors itself, included by the same rule as the other ranges given to
  // GetInt.
  J::GetInt(r, "colorLimit", out.colorLimit, 1, LevelData::kMaxColors);
  J::GetInt(r, "star1", out.star1, 0);
  J::GetInt(r, "star2", out.star2, 0);
  J::GetInt(r, "star3", out.star3, 0);
  r.Get("enableMarmalade", out.enableMarmalade);
  J::GetInt(r, "selectedTutorial", out.selectedTutorial, 0);
  J::GetInt(r, "currentSublevelIndex", out.currentSublevelIndex, 0);
  J::GetList(
      r, "subTargetsContainers", out.subTargetsContainers,
      [refs](const Reader& e, targets::SubTargetContainer& s) { TargetJson::Read(e, s, refs); });
  r.Get("generateIngredientOnlyFromSpawner", out.generateIngredientOnlyFromSpawner);

  // The empty case comes first; otherwise index 0 would be reported as not being a field, which
  // hides the real cause. The message tells a list without fields from a key that was left out.
  if (out.fields.empty()) {
    r.ErrorAt("fields",
              J::Present(r, "fields") ? "a level needs at least one field" : "is missing");
  } else if (static_cast<size_t>(out.currentSublevelIndex) >= out.fields.size()) {
    // The index counts from 0, so with two fields 0 and 1 pass and 2 is reported. The cast to
    // size_t turns a negative index into a huge one, which is caught here as well.
    r.ErrorAt("currentSublevelIndex", "value " + std::to_string(out.currentSublevelIndex) +
                                          " is not a field of the level (it has " +
                                          std::to_string(out.fields.size()) + ")");
  }
}

void LevelJson::Read(const Reader& r, LevelContainer& out, Refs* refs) {
  if (!J::Object(r, {"levelData"})) return;
  // This key is required, unlike most others: a container without it would otherwise pass as a
  // level made of defaults.
  if (!J::Present(r, "levelData")) {
    r.ErrorAt("levelData", "is missing");
    return;
  }
  Read(r.Child("levelData"), out.levelData, refs);
}

void LevelJson::Read(const Reader& r, LevelScriptable& out, Refs* refs) {
  if (!J::Object(r, {"levels"})) return;
  // The order of the list carries meaning, because LevelScriptable::GetLevel finds level n at
  // entry n - 1.
  J::GetList(r, "levels", out.levels, [refs](const Reader& e, LevelData& l) { Read(e, l, refs); });
}

// nlohmann::json makes an object from a braced list when every element is a pair that starts with
// a string; otherwise the same braces give an array.
nlohmann::json LevelJson::Write(const SquareTypeLayer& v) {
  return {{"squareType", J::WriteEnum(v.squareType)},
          {"anotherSquare", v.anotherSquare},
          {"originalPos", J::Write(v.originalPos)},
          {"rotate", v.rotate},
          {"size", J::Write(v.size)}};
}

nlohmann::json LevelJson::Write(const IngredientSpawner& v) {
  return {{"Ingredient_01", v.Ingredient_01},
          {"Ingredient_02", v.Ingredient_02},
          {"Ingredient_01_persentage", v.Ingredient_01_persentage},
          {"Ingredient_02_persentage", v.Ingredient_02_persentage}};
}

nlohmann::json LevelJson::Write(const SingleSpawn& v) {
  return {{"SpawnId", v.SpawnId},
          {"position", J::Write(v.position)},
          {"direction", J::Write(v.direction)},
          {"SpawnPersentage", v.SpawnPersentage},
          {"SpawnPersentage_2", v.SpawnPersentage_2},
          {"IngredentSpawner_01", Write(v.IngredentSpawner_01)},
          {"IngredentSpawner_02", Write(v.IngredentSpawner_02)},
          {"SpawnersType", J::WriteEnum(v.SpawnersType)},
          {"SpawnersType_2", J::WriteEnum(v.SpawnersType_2)},
          {"rotationType", J::WriteEnum(v.rotationType)}};
}

nlohmann::json LevelJson::Write(const ItemForEditor& v) {
  // Starting from array() makes an empty list come out as []. A default-constructed value is null
  // and would stay null when nothing is pushed. The other writers build their lists the same way.
  nlohmann::json marks = nlohmann::json::array();
  for (Vector2Int p : v.TargetMarmaladePositions) marks.push_back(J::Write(p));
  return {{"Color", v.Color},
          {"ItemType", J::WriteEnum(v.ItemType)},
          {"Texture", v.Texture},
          {"Item", v.Item},
          {"EnableMarmaladeTargets", v.EnableMarmaladeTargets},
          {"TargetMarmaladePositions", std::move(marks)},
          {"order", v.order}};
}

nlohmann::json LevelJson::Write(const SquareBlocks& v) {
  nlohmann::json blocks = nlohmann::json::array(), spawners = nlohmann::json::array();
  for (const auto& b : v.blocks) blocks.push_back(Write(b));
  for (const auto& s : v.spawners) spawners.push_back(Write(s));
  return {{"blocks", std::move(blocks)},
          {"spawners", std::move(spawners)},
          {"block", J::WriteEnum(v.block)},
          {"blockLayer", v.blockLayer},
          {"obstacle", J::WriteEnum(v.obstacle)},
          {"obstacleLayer", v.obstacleLayer},
          {"position", J::Write(v.position)},
          {"direction", J::Write(v.direction)},
          {"enterSquare", v.enterSquare},
          {"isEnterTeleport", v.isEnterTeleport},
          {"teleportCoordinatesLinked", J::Write(v.teleportCoordinatesLinked)},
          {"teleportCoordinatesLinkedBack", J::Write(v.teleportCoordinatesLinkedBack)},
          {"guiRect", J::Write(v.guiRect)},
          {"item", Write(v.item)},
          {"separatorIndexes", v.separatorIndexes}};
}

// The cells are written in their stored order, and their count isn't compared with maxRows x
// maxCols here. A field where the two disagree is still written, but Read reports it.
nlohmann::json LevelJson::Write(const FieldData& v) {
  nlohmann::json cells = nlohmann::json::array();
  for (const auto& c : v.levelSquares) cells.push_back(Write(c));
  return {{"subLevel", v.subLevel},
          {"maxRows", v.maxRows},
          {"maxCols", v.maxCols},
          {"noRegenLevel", v.noRegenLevel},
          {"scrollLevel", v.scrollLevel},
          {"levelSquares", std::move(cells)},
          {"row", v.row},
          {"bombTimer", v.bombTimer},
          {"layers", v.layers},
          {"switchSublevelNoMatch", v.switchSublevelNoMatch}};
}

nlohmann::json LevelJson::Write(const LevelData& v) {
  nlohmann::json fields = nlohmann::json::array(), subs = nlohmann::json::array();
  for (const auto& f : v.fields) fields.push_back(Write(f));
  for (const auto& s : v.subTargetsContainers) subs.push_back(TargetJson::Write(s));
  nlohmann::json j = {{"SpawnerExits", v.SpawnerExits},
                      {"Name", v.Name},
                      {"levelNum", v.levelNum},
                      {"fields", std::move(fields)},
                      {"targetIndex", v.targetIndex},
                      {"limitType", J::WriteEnum(v.limitType)},
                      {"ingrCountTarget", v.ingrCountTarget},
                      {"limit", v.limit},
                      {"colorLimit", v.colorLimit},
                      {"star1", v.star1},
                      {"star2", v.star2},
                      {"star3", v.star3},
                      {"enableMarmalade", v.enableMarmalade},
                      {"selectedTutorial", v.selectedTutorial},
                      {"currentSublevelIndex", v.currentSublevelIndex},
                      {"subTargetsContainers", std::move(subs)},
                      {"generateIngredientOnlyFromSpawner", v.generateIngredientOnlyFromSpawner}};
  // The key is written only when a target is set, which matches Read, where a missing key means no
  // target was given. Adding it last doesn't affect its place, as nlohmann::json keeps object keys
  // sorted.
  if (v.target) j["target"] = TargetJson::Write(*v.target);
  return j;
}

nlohmann::json LevelJson::Write(const LevelContainer& v) {
  return {{"levelData", Write(v.levelData)}};
}

nlohmann::json LevelJson::Write(const LevelScriptable& v) {
  nlohmann::json levels = nlohmann::json::array();
  for (const auto& l : v.levels) levels.push_back(Write(l));
  return {{"levels", std::move(levels)}};
}

}  // namespace gumdrop::level
