/*
 * Keeps the map's buttons, marker and camera in step with the stored stars. Static calls reach the
 * live map through _instance, which Awake sets and OnDestroy clears. Buttons are not cached:
 * GetMapLevels searches the world on every call, and a button's IsLocked is only as fresh as the
 * last UpdateMapLevels, so that refresh has to come before the newest open level is asked for.
 * Awake builds the buttons if needed, OnEnable or Start then calls Reset, and later moves go
 * through GoToLevel to a walk or a jump.
 */
#include "map/LevelsMap.h"

#include <algorithm>
#include <cmath>

#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/World.h"
#include "level/LevelState.h"
#include "level/MapEvents.h"
#include "level/TemplateFields.h"
#include "map/MapCamera.h"
#include "map/MapLevel.h"
#include "map/SettingsMapProgressManager.h"
#include "map/WaypointsMover.h"

namespace gumdrop::map {

using engine::Log;
using engine::Vec2;
using engine::Vec3;

namespace {

std::string Num(int n) {
  return std::to_string(n);
}

}  // namespace

// --- progress ---

IMapProgressManager& LevelsMap::MapProgressManager() {
  // A reference to the world's own slot, so the assignment below installs the default there.
  // Overriding with null therefore brings the settings store back on the next call.
  std::shared_ptr<IMapProgressManager>& m = _mapProgressManager.get();
  if (!m) m = std::make_shared<SettingsMapProgressManager>();
  return *m;
}

void LevelsMap::OverrideMapProgressManager(std::shared_ptr<IMapProgressManager> manager) {
  // This lets go of the previous manager, so a reference taken earlier from MapProgressManager
  // must not be used after this call.
  _mapProgressManager.get() = std::move(manager);
}

bool LevelsMap::IsLevelLocked(int number) {
  if (number < 2) return false;
  // A stored count below 1 (none, or a damaged value) is no star.
  return MapProgressManager().LoadLevelStarsCount(number - 1) < 1;
}

void LevelsMap::CompleteLevel(int number, int starsCount) {
  // Asks the store rather than a button, so a level can be completed while no map is alive.
  if (IsLevelLocked(number)) {
    Log::Warning("Map", "Can't complete locked level " + Num(number) + ".");
    return;
  }
  if (starsCount < 1 || starsCount > 3) {
    Log::Warning("Map", "Can't complete level " + Num(number) + ". Invalid stars count " +
                            Num(starsCount) + ".");
    return;
  }
  IMapProgressManager& progress = MapProgressManager();
  // With 3 stars stored and 2 earned, 3 is written back.
  progress.SaveLevelStarsCount(number, std::max(progress.LoadLevelStarsCount(number), starsCount));
  // Every button is refreshed, not just this one, because a first star on level 4 also opens level
  // 5.
  if (LevelsMap* map = _instance) map->UpdateMapLevels();
}

void LevelsMap::ClearAllProgress() {
  IMapProgressManager& progress = MapProgressManager();
  // The levels come from the buttons present, so stars stored for a number without a button stay.
  for (MapLevel* level : GetMapLevels()) progress.ClearLevelProgress(level->Number);
  engine::Settings::SaveOrWarn("the cleared progress of the map's levels");
  if (LevelsMap* map = _instance) map->Reset();
}

// --- the map, for everyone ---

void LevelsMap::GoToLevel(int number) {
  LevelsMap* map = _instance;
  if (!map) return;
  switch (map->TranslationType) {
    case level::TranslationType::Walk:
      map->WalkToLevelInternal(number);
      break;
    case level::TranslationType::Teleportation:
      map->TeleportToLevelInternal(number, false);
      break;
  }
}

void LevelsMap::OnLevelSelected(int number) {
  // A locked choice is not announced, but with confirmation off it still goes on to GoToLevel,
  // where the button's IsLocked keeps the marker from moving.
  if (!IsLevelLocked(number)) level::MapEvents::LevelSelected.Raise(number);
  if (GetIsConfirmationEnabled()) return;
  GoToLevel(number);
}

std::vector<MapLevel*> LevelsMap::GetMapLevels() {
  std::vector<MapLevel*> levels =
      engine::World::Current().FindObjectsOfType<MapLevel>(/*includeInactive=*/true);
  // The stable sort leaves buttons that share a number in the order the search found them, and
  // GetLevel returns the first of them.
  std::stable_sort(levels.begin(), levels.end(),
                   [](const MapLevel* a, const MapLevel* b) { return a->Number < b->Number; });
  return levels;
}

int LevelsMap::GetLastestReachedLevel() {
  int newest = 0;
  for (MapLevel* level : GetMapLevels())
    if (!level->IsLocked) newest = std::max(newest, level->Number);
  return newest;
}

bool LevelsMap::IsStarsEnabled() {
  LevelsMap* map = _instance;
  return map && map->StarsEnabled;
}

bool LevelsMap::GetIsClickEnabled() {
  LevelsMap* map = _instance;
  return map && map->IsClickEnabled;
}

bool LevelsMap::GetIsConfirmationEnabled() {
  LevelsMap* map = _instance;
  // Without a map this is false, so OnLevelSelected goes on to GoToLevel, which finds no map
  // either and returns.
  return map && map->IsConfirmationEnabled;
}

// --- this map ---

void LevelsMap::Awake() {
  _instance = this;
  // A failed build leaves the flag false, and OnEnable then shows nothing. A flag authored as true
  // skips building.
  if (!IsGenerated) IsGenerated = Generate();
  if (MapCamera) MapCamera->SetEnabled(ScrollingEnabled);
}

void LevelsMap::OnDestroy() {
  // Another map may have registered itself since; its pointer must survive this one's end.
  if (_instance == this) _instance = nullptr;
}

void LevelsMap::OnEnable() {
  if (!IsGenerated) return;
  // Reset asks the controller whether a level was won to choose between walking and jumping.
  // Without a controller the answer would be no, so showing is put off to Start.
  if (!level::LevelState::THIS) {
    showOnStart_ = true;
    return;
  }
  Reset();
}

void LevelsMap::Start() {
  if (!showOnStart_) return;
  showOnStart_ = false;
  // If the map was switched off in the meantime, the next OnEnable does the showing.
  if (isActiveAndEnabled()) Reset();
}

void LevelsMap::Reset() {
  // The order matters: the refresh sets the locks that the later steps read, and the camera comes
  // last because it copies the marker's position. With levels 1 to 4 open, the marker is put on 3
  // and then walks or jumps to 4. With only level 1 open there is nothing to walk from, so it
  // jumps.
  UpdateMapLevels();
  if (GetMapLevels().empty()) return;
  PlaceCharacterToLastUnlockedLevel();
  const int newest = GetLastestReachedLevel();
  level::LevelState* controller = level::LevelState::THIS;
  const bool won = controller && controller->LevelWonThisRun();
  if (newest < 2 || !won)
    TeleportToLevelInternal(newest, true);
  else
    WalkToLevelInternal(newest);
  SetCameraToCharacter();
}

MapLevel* LevelsMap::GetLevel(int number) const {
  for (MapLevel* level : GetMapLevels())
    if (level->Number == number) return level;
  return nullptr;
}

void LevelsMap::UpdateMapLevels() {
  IMapProgressManager& progress = MapProgressManager();
  for (MapLevel* level : GetMapLevels())
    level->UpdateState(progress.LoadLevelStarsCount(level->Number), IsLevelLocked(level->Number));
}

void LevelsMap::PlaceCharacterToLastUnlockedLevel() {
  // A newest level of 4 gives 3; 1 or 0 gives 1.
  const int n = std::max(GetLastestReachedLevel() - 1, 1);
  MapLevel* level = GetLevel(n);
  if (!level) return;
  level->SetEffect();
  // Gaps in the stored stars can cause this: with a star on level 3 alone, level 4 is open and the
  // newest, while level 3 is locked because level 2 has none.
  if (level->IsLocked) {
    Log::Warning("Map", "Can't jump to locked level number " + Num(n) + ".");
    return;
  }
  if (WaypointsMover) WaypointsMover->transform().SetPosition(level->PathPivotPosition());
  CharacterLevel = level;
}

void LevelsMap::TeleportToLevelInternal(int number, bool isQuietly) {
  MapLevel* level = GetLevel(number);
  if (!level) {
    Log::Warning("Map", "The map has no button for level " + Num(number) + ".");
    return;
  }
  level->SetEffect();
  if (level->IsLocked) {
    Log::Warning("Map", "Can't jump to locked level number " + Num(number) + ".");
    return;
  }
  if (WaypointsMover) WaypointsMover->transform().SetPosition(level->PathPivotPosition());
  CharacterLevel = level;
  // Reset jumps quietly, so that merely showing the map neither loads the level's scene nor raises
  // LevelReached.
  if (!isQuietly) RaiseLevelReached(number);
}

void LevelsMap::WalkToLevelInternal(int number) {
  MapLevel* level = GetLevel(number);
  if (!level) {
    Log::Warning("Map", "The map has no button for level " + Num(number) + ".");
    return;
  }
  level->SetEffect();
  // The walk sets off from the level before the target, wherever the marker stands: a walk to 7 is
  // given the pivot of 6 as its start.
  CharacterLevel = GetLevel(number - 1);
  if (level->IsLocked) {
    Log::Warning("Map", "Can't go to locked level number " + Num(number) + ".");
    return;
  }
  // Without a mover there is no walk, so no arrival is announced.
  if (!WaypointsMover) return;
  // Level 1 has no level before it: the marker sets off from where it stands.
  const Vec3 from =
      CharacterLevel ? CharacterLevel->PathPivotPosition() : WaypointsMover->transform().position();
  // The map may be gone when the walk ends, so the callback holds a checked reference instead of
  // `this` and looks the button up again by number. OnLevelReached is raised even then.
  engine::Ref<LevelsMap> self = this;
  WaypointsMover->Move(from, level->PathPivotPosition(), [self, number] {
    if (LevelsMap* map = self.get()) {
      map->RaiseLevelReached(number);
      map->CharacterLevel = map->GetLevel(number);
    }
    level::MapEvents::OnLevelReached.Raise(number);
  });
}

void LevelsMap::RaiseLevelReached(int number) {
  MapLevel* level = GetLevel(number);
  if (!level) return;
  level->SetEffect();
  if (!level->SceneName.empty()) gameObject()->world()->LoadScene(level->SceneName);
  LevelReached.Raise(LevelReachedEventArgs{number});
}

void LevelsMap::SetCameraToCharacter() {
  if (!MapCamera || !WaypointsMover) return;
  const Vec3 marker = WaypointsMover->transform().position();
  // Only x and y follow the marker; the camera keeps its own z.
  MapCamera->SetPosition({marker.x, marker.y, MapCamera->transform().localPosition->z});
}

void LevelsMap::SetStarsEnabled(bool enabled) {
  StarsEnabled = enabled;
  int k = 0;
  for (MapLevel* level : GetMapLevels()) {
    // These counts are not written to the progress, so the next UpdateMapLevels passes the stored
    // ones again.
    level->UpdateStars(k++ % 4);
    if (level->StarsHoster) level->StarsHoster->SetActive(enabled);
  }
}

void LevelsMap::SetStarsType(level::StarsType type) {
  StarsType = type;
  for (MapLevel* level : GetMapLevels()) level->UpdateStarsType(type);
}

bool LevelsMap::Generate() {
  engine::World& world = *gameObject()->world();
  engine::SceneObject* parent = LevelsParent ? LevelsParent.get() : gameObject();
  // No template means the buttons are expected to be in the scene already.
  if (MapLevelTemplate.empty()) return !GetMapLevels().empty();
  engine::SceneObject* button = engine::Resources::LoadTemplate(MapLevelTemplate);
  // Checked before anything is created, so a bad template leaves no half-built map.
  if (!button || !button->GetComponent<MapLevel>()) {
    Log::Error("Map", "the level button \"" + MapLevelTemplate +
                          "\" could not be built (or has no MapLevel); the map has no levels");
    return false;
  }
  // Gives the reference below something to bind to when there is no mover; count is then 0 and
  // Generate returns false.
  const std::vector<Vec2> none;
  const std::vector<Vec2>& points = WaypointsMover ? WaypointsMover->Path.Waypoints : none;
  if (static_cast<int>(points.size()) < Count)
    Log::Warning("Map", "the map's path has " + Num(static_cast<int>(points.size())) +
                            " points for " + Num(Count) + " level buttons; the rest are left out");
  const int count = std::min(Count, static_cast<int>(points.size()));

  // The road first, so that the buttons cover its ends.
  if (engine::SceneObject* dot =
          PathDotTemplate.empty() ? nullptr : engine::Resources::LoadTemplate(PathDotTemplate)) {
    engine::SceneObject* road = world.CreateObject("Road", parent);
    // The lower bound keeps a zero or tiny spacing from dividing by zero or flooding the road with
    // dots.
    const float spacing = std::max(PathDotSpacing, 0.05f);
    for (int i = 0; i + 1 < count; ++i) {
      const Vec2 a = points[static_cast<size_t>(i)], b = points[static_cast<size_t>(i) + 1];
      // Rounding down keeps dots at least `spacing` apart. A distance of 2 at 0.45 gives 4 steps,
      // with dots at 1/4, 1/2 and 3/4; a distance of 0.8 gives 1 step and no dot. The ends are
      // left to the buttons.
      const int steps = std::max(1, static_cast<int>(std::floor(Vec2::Distance(a, b) / spacing)));
      for (int j = 1; j < steps; ++j) {
        engine::SceneObject* d = world.Instantiate(dot, road);
        const Vec2 p = a + (b - a) * (static_cast<float>(j) / static_cast<float>(steps));
        d->transform().localPosition = {p.x, p.y, 0};
      }
    }
  }
  for (int i = 0; i < count; ++i) {
    const int number = i + 1;
    engine::SceneObject* b = world.Instantiate(button, parent);
    b->name = "Level " + Num(number);
    const Vec2 p = points[static_cast<size_t>(i)];
    b->transform().localPosition = {p.x, p.y, 0};
    MapLevel* level = b->GetComponent<MapLevel>();
    level->Number = number;
    // The "Number" child and its label are optional; a button without them simply shows no number.
    if (engine::SceneObject* label = b->Find("Number"))
      if (auto* text = label->GetComponent<engine::TextLabel>()) text->text = Num(number);
    level->UpdateStarsType(StarsType);
    if (!StarsEnabled && level->StarsHoster) level->StarsHoster->SetActive(false);
  }
  return count > 0;
}

engine::Status LevelsMap::Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) {
  level::TemplateFields f(
      json, {"IsGenerated", "WaypointsMover", "CharacterLevel", "TranslationType", "MapCamera",
             "IsClickEnabled", "IsConfirmationEnabled", "MapLevelTemplate", "LevelsParent",
             "PathDotTemplate", "PathDotSpacing", "Count", "StarsEnabled", "StarsType",
             "ScrollingEnabled"});
  const engine::JsonReader& r = f.r();
  r.Get("IsGenerated", IsGenerated);
  // The check accepts exactly the declared values, so a new enumerator has to be admitted here
  // too.
  r.GetEnum("TranslationType", TranslationType, [](int32_t v) { return v == 0 || v == 1; });
  r.GetEnum("StarsType", StarsType, [](int32_t v) { return v == 0 || v == 1; });
  r.Get("IsClickEnabled", IsClickEnabled);
  r.Get("IsConfirmationEnabled", IsConfirmationEnabled);
  r.Get("StarsEnabled", StarsEnabled);
  r.Get("ScrollingEnabled", ScrollingEnabled);
  r.Get("Count", Count);
  // Reading goes on after a problem, so that Finish can report all of them together.
  if (Count < 0) f.Error("Count", "can't be negative");
  r.Get("PathDotSpacing", PathDotSpacing);
  if (PathDotSpacing <= 0) f.Error("PathDotSpacing", "must be above 0");
  // Each pair holds a pointer to the member, so reading through `out` fills the field itself
  // although the pair is a copy.
  for (auto [key, out] : {std::pair{"MapLevelTemplate", &MapLevelTemplate},
                          std::pair{"PathDotTemplate", &PathDotTemplate}}) {
    r.Get(key, *out);
    if (!out->empty())
      if (engine::Status st = engine::Resources::CheckPath(*out); !st) f.Error(key, st.error());
  }
  // Copied because SetWhere changes the context's position for each reference; the copy is the
  // prefix for every field and is put back at the end.
  const std::string component = ctx.where();
  auto ref = [&](const char* key, auto& out) {
    // A missing field keeps its default, and indexing a const json object with an absent key is
    // undefined, so this test must come first.
    if (!r.Has(key)) return;
    ctx.SetWhere(component + "." + key);
    ctx.RefComponent(json[key], out);
  };
  ref("WaypointsMover", WaypointsMover);
  ref("CharacterLevel", CharacterLevel);
  ref("MapCamera", MapCamera);
  // This one refers to an object, not a component, so the helper above does not fit.
  if (r.Has("LevelsParent")) {
    ctx.SetWhere(component + ".LevelsParent");
    ctx.RefObject(json["LevelsParent"], LevelsParent);
  }
  ctx.SetWhere(component);
  return f.Finish();
}

}  // namespace gumdrop::map
