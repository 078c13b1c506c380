/*
 * Converts goal records to and from JSON, with one Read and one Write overload per record type.
 * The overloads nest the way the records do: a catalogue reads its kinds, a kind reads its
 * sprites, and a level's goals read theirs. `refs` is handed down unchanged through these calls to
 * the helpers that read resource paths. A key stands in the list given to JsonFields::Object, in
 * the read below it and in the matching Write, so a new field has to be added in all three.
 */
#include "level/TargetJson.h"

#include "level/JsonFields.h"

namespace gumdrop::targets {

using level::JsonFields;
using Kind = level::ResourceRef::Kind;

namespace {

void ReadText(const engine::JsonReader& r, localization::LocalizationIndex& out) {
  // When the value fails this check the function leaves `out` as the caller set it up; the Read
  // overloads below start the same way.
  if (!JsonFields::Object(r, {"text", "index"})) return;
  r.Get("text", out.text);
  JsonFields::GetInt(r, "index", out.index, 0);
}

nlohmann::json WriteText(const localization::LocalizationIndex& v) {
  return {{"text", v.text}, {"index", v.index}};
}

}  // namespace

void TargetJson::Read(const Reader& r, SpriteObject& out, Refs* refs) {
  if (!JsonFields::Object(r, {"icon", "uiSprite"})) return;
  // The icon is the one required key of a sprite, so its absence is reported here.
  if (!JsonFields::Present(r, "icon")) r.ErrorAt("icon", "is missing");
  JsonFields::GetPath(r, "icon", out.icon, Kind::Sprite, refs);
  // An icon that is present but "" gets its own message. The is_string test keeps a value of
  // another type, which also leaves the path empty, from being called an empty path.
  if (JsonFields::Present(r, "icon") && out.icon.empty() && r.json()["icon"].is_string())
    r.ErrorAt("icon", "empty resource path");
  r.Get("uiSprite", out.uiSprite);
}

void TargetJson::Read(const Reader& r, TargetContainer& out, Refs* refs) {
  if (!JsonFields::Object(r, {"name", "localization", "collectAction", "setCount",
                              "CanSwithSublevel", "defaultSprites", "templates"}))
    return;
  r.Get("name", out.name);
  if (JsonFields::Present(r, "localization")) {
    Reader loc = r.Child("localization");
    if (JsonFields::Object(loc, {"description", "failed"})) {
      if (JsonFields::Present(loc, "description"))
        ReadText(loc.Child("description"), out.localization.description);
      if (JsonFields::Present(loc, "failed"))
        ReadText(loc.Child("failed"), out.localization.failed);
    }
  }
  JsonFields::GetEnum(r, "collectAction", out.collectAction);
  JsonFields::GetEnum(r, "setCount", out.setCount);
  r.Get("CanSwithSublevel", out.CanSwithSublevel);
  // A list of lists: GetList walks the outer one and the lambda walks each inner one itself.
  JsonFields::GetList(r, "defaultSprites", out.defaultSprites,
                      [refs](const Reader& e, std::vector<SpriteObject>& list) {
                        if (!e.ExpectArray()) return;
                        for (size_t i = 0; i < e.Size(); ++i) {
                          SpriteObject s;
                          Read(e.Element(i), s, refs);
                          // Added even if Read returned early, so later sprites keep their
                          // positions in the list.
                          list.push_back(std::move(s));
                        }
                      });
  JsonFields::GetPathList(r, "templates", out.templates, Kind::Template, refs);
}

void TargetJson::Read(const Reader& r, TargetObject& out, Refs* refs) {
  if (!JsonFields::Object(r, {"targetType", "sprites", "CountDrawer", "NotFinishUntilMoveOut",
                              "ShowTheScoreForStar"}))
    return;
  // A goal must say which catalogue entry it is about. Without this report a missing key would
  // pass as type 0, which is a valid index.
  if (JsonFields::Present(r, "targetType")) {
    Reader t = r.Child("targetType");
    if (JsonFields::Object(t, {"type"})) JsonFields::GetInt(t, "type", out.targetType.type, 0);
  } else {
    r.ErrorAt("targetType", "is missing");
  }
  JsonFields::GetList(r, "sprites", out.sprites,
                      [refs](const Reader& e, SpriteObject& s) { Read(e, s, refs); });
  if (JsonFields::Present(r, "CountDrawer")) {
    Reader c = r.Child("CountDrawer");
    if (JsonFields::Object(c, {"count"})) JsonFields::GetInt(c, "count", out.CountDrawer.count, 0);
  }
  r.Get("NotFinishUntilMoveOut", out.NotFinishUntilMoveOut);
  if (JsonFields::Present(r, "ShowTheScoreForStar")) {
    Reader s = r.Child("ShowTheScoreForStar");
    if (JsonFields::Object(s, {"ShowTheScore"}))
      s.Get("ShowTheScore", out.ShowTheScoreForStar.ShowTheScore);
  }
}

void TargetJson::Read(const Reader& r, TargetLevel& out, Refs* refs) {
  if (!JsonFields::Object(r, {"targets", "targetsEditor"})) return;
  JsonFields::GetList(r, "targets", out.targets,
                      [refs](const Reader& e, TargetObject& t) { Read(e, t, refs); });
  // Recorded as a GoalCatalogue reference, apart from sprites and templates, because it leads to
  // another asset of goal kinds.
  JsonFields::GetPath(r, "targetsEditor", out.targetsEditor, Kind::GoalCatalogue, refs);
}

void TargetJson::Read(const Reader& r, TargetEditorScriptable& out, Refs* refs) {
  if (!JsonFields::Object(r, {"targets"})) return;
  JsonFields::GetList(r, "targets", out.targets,
                      [refs](const Reader& e, TargetContainer& t) { Read(e, t, refs); });
}

void TargetJson::Read(const Reader& r, SubTargetContainer& out, Refs* refs) {
  if (!JsonFields::Object(r, {"targetTemplate", "count", "Savecount", "preCount", "extraObject",
                              "extraObjects", "color", "targetLevel", "collectingAction"}))
    return;
  JsonFields::GetPath(r, "targetTemplate", out.targetTemplate, Kind::Template, refs);
  JsonFields::GetInt(r, "count", out.count, 0);
  JsonFields::GetInt(r, "Savecount", out.Savecount, 0);
  // Read from its own key and not derived from `count`, unlike in the constructor and changeCount.
  JsonFields::GetInt(r, "preCount", out.preCount, 0);
  JsonFields::GetPath(r, "extraObject", out.extraObject, Kind::Sprite, refs);
  JsonFields::GetPathList(r, "extraObjects", out.extraObjects, Kind::Sprite, refs);
  JsonFields::GetInt(r, "color", out.color, -1);
  if (JsonFields::Present(r, "targetLevel")) {
    TargetContainer kind;
    Read(r.Child("targetLevel"), kind, refs);
    // The optional is filled only when the key is present, so "no kind given" stays distinct from
    // a kind with default values.
    out.targetLevel = std::move(kind);
  }
  JsonFields::GetEnum(r, "collectingAction", out.collectingAction);
}

nlohmann::json TargetJson::Write(const SpriteObject& v) {
  return {{"icon", v.icon}, {"uiSprite", v.uiSprite}};
}

nlohmann::json TargetJson::Write(const TargetContainer& v) {
  // Started as an explicit array because a default json value is null: a kind without pictures has
  // to be written as [] and not as null.
  nlohmann::json sprites = nlohmann::json::array();
  for (const auto& list : v.defaultSprites) {
    nlohmann::json l = nlohmann::json::array();
    for (const auto& s : list) l.push_back(Write(s));
    sprites.push_back(std::move(l));
  }
  return {{"name", v.name},
          {"localization",
           {{"description", WriteText(v.localization.description)},
            {"failed", WriteText(v.localization.failed)}}},
          {"collectAction", JsonFields::WriteEnum(v.collectAction)},
          {"setCount", JsonFields::WriteEnum(v.setCount)},
          {"CanSwithSublevel", v.CanSwithSublevel},
          {"defaultSprites", std::move(sprites)},
          {"templates", v.templates}};
}

nlohmann::json TargetJson::Write(const TargetObject& v) {
  nlohmann::json sprites = nlohmann::json::array();
  for (const auto& s : v.sprites) sprites.push_back(Write(s));
  // The doubled braces make nested objects. For type 3, {{"type", 3}} gives {"type": 3}, while
  // single braces would give the array ["type", 3].
  return {{"targetType", {{"type", v.targetType.type}}},
          {"sprites", std::move(sprites)},
          {"CountDrawer", {{"count", v.CountDrawer.count}}},
          {"NotFinishUntilMoveOut", v.NotFinishUntilMoveOut},
          {"ShowTheScoreForStar", {{"ShowTheScore", v.ShowTheScoreForStar.ShowTheScore}}}};
}

nlohmann::json TargetJson::Write(const TargetLevel& v) {
  nlohmann::json targets = nlohmann::json::array();
  for (const auto& t : v.targets) targets.push_back(Write(t));
  return {{"targets", std::move(targets)}, {"targetsEditor", v.targetsEditor}};
}

nlohmann::json TargetJson::Write(const TargetEditorScriptable& v) {
  nlohmann::json targets = nlohmann::json::array();
  for (const auto& t : v.targets) targets.push_back(Write(t));
  // Even with a single key both pairs of braces are needed to get an object.
  return {{"targets", std::move(targets)}};
}

nlohmann::json TargetJson::Write(const SubTargetContainer& v) {
  nlohmann::json j = {{"targetTemplate", v.targetTemplate},
                      {"count", v.count},
                      {"Savecount", v.Savecount},
                      {"preCount", v.preCount},
                      {"extraObject", v.extraObject},
                      {"extraObjects", v.extraObjects},
                      {"color", v.color},
                      {"collectingAction", JsonFields::WriteEnum(v.collectingAction)}};
  // The key is left out when there is no kind, which Read turns back into an empty optional.
  if (v.targetLevel) j["targetLevel"] = Write(*v.targetLevel);
  return j;
}

}  // namespace gumdrop::targets
