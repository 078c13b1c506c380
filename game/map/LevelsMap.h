// The level map: a path of level buttons over a backdrop, a marker on the newest open level and
// a camera the player drags along it. A level is open when the level before it has a star.
//
// Each time the map is shown it refreshes every button's lock and stars from the progress, puts
// the marker on the level before the newest open one and then, once a level has been won in this
// run of the program, walks it onto the newest open level (otherwise it jumps there without a
// word). The end of that walk tells the game that the level was reached
// (level::MapEvents::OnLevelReached); picking an open button tells it that the level was chosen
// (level::MapEvents::LevelSelected).
//
// The buttons are built when the map is first made, from `MapLevelTemplate`, one on each point
// of the marker's path, numbered from 1, with a dotted road between them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/WorldLocal.h"
#include "level/EventList.h"
#include "level/Vocabulary.h"
#include "map/IMapProgressManager.h"

namespace gumdrop::map {

class MapCamera;
class MapLevel;
class WaypointsMover;

/// The level an event is about.
struct LevelReachedEventArgs {
  int Number = 0;
};

class LevelsMap : public engine::Component {
  GUMDROP_COMPONENT(LevelsMap)
 public:
  /// The live map (one per game), or null.
  static inline engine::WorldLocal<LevelsMap*> _instance{nullptr};
  /// Where progress is read and written; the settings store unless overridden.
  static inline engine::WorldLocal<std::shared_ptr<IMapProgressManager>> _mapProgressManager;
  /// A level's marker arrival, with the level (heard by anything that follows the marker).
  static inline level::WorldEvents<LevelReachedEventArgs> LevelReached;

  static IMapProgressManager& MapProgressManager();
  static void OverrideMapProgressManager(std::shared_ptr<IMapProgressManager> manager);

  // --- authored ---
  bool IsGenerated = false;
  engine::Ref<map::WaypointsMover> WaypointsMover;
  engine::Ref<MapLevel> CharacterLevel;
  level::TranslationType TranslationType = level::TranslationType::Walk;
  engine::Ref<map::MapCamera> MapCamera;
  bool IsClickEnabled = true;
  bool IsConfirmationEnabled = true;
  /// Template path of a level button, and the object the buttons are built under.
  std::string MapLevelTemplate;
  engine::Ref<engine::SceneObject> LevelsParent;
  /// Template path of one dot of the road between buttons ("" for none), and their spacing.
  std::string PathDotTemplate;
  float PathDotSpacing = 0.45f;
  int Count = 10;
  bool StarsEnabled = true;
  level::StarsType StarsType = level::StarsType::Separated;
  bool ScrollingEnabled = true;

  // --- progress ---
  /// False for levels 0 and 1; otherwise locked exactly while the level before has no stars.
  static bool IsLevelLocked(int number);
  /// Records stars for an open level; stars never go down. A locked level or a count outside 1
  /// to 3 changes nothing (and says so in the log).
  static void CompleteLevel(int number, int starsCount);
  static void CompleteLevel(int number) { CompleteLevel(number, 1); }
  /// Forgets the stars of every button's level and shows the map afresh.
  static void ClearAllProgress();

  // --- the map ---
  /// Moves the marker to a level: a walk or a jump, as authored.
  static void GoToLevel(int number);
  /// A button was released: an open level is announced as chosen; then, unless the choice asks
  /// for confirmation, the marker goes there.
  static void OnLevelSelected(int number);
  /// Every button of the scene, by number.
  static std::vector<MapLevel*> GetMapLevels();
  /// The largest number among the open buttons (0 when none is open).
  static int GetLastestReachedLevel();
  static bool IsStarsEnabled();
  static bool GetIsClickEnabled();
  static bool GetIsConfirmationEnabled();

  /// The steps of showing the map (refresh, marker, camera), whether or not it is generated.
  void Reset();
  /// The button of a level, or null.
  MapLevel* GetLevel(int number) const;
  void UpdateMapLevels();
  void PlaceCharacterToLastUnlockedLevel();
  void WalkToLevelInternal(int number);
  void TeleportToLevelInternal(int number, bool isQuietly);
  void RaiseLevelReached(int number);
  void SetCameraToCharacter();
  /// Preview: stars 0, 1, 2, 3, 0, ... along the map, shown or hidden.
  void SetStarsEnabled(bool enabled);
  void SetStarsType(level::StarsType type);

  /// Builds the buttons (and the road) along the marker's path; true when there are buttons.
  bool Generate();

  /// Fields: "IsGenerated", "WaypointsMover", "CharacterLevel", "MapCamera", "LevelsParent"
  /// (paths inside the template), "TranslationType", "StarsType" (numbers), "IsClickEnabled",
  /// "IsConfirmationEnabled", "MapLevelTemplate", "PathDotTemplate" (template paths),
  /// "PathDotSpacing", "Count", "StarsEnabled", "ScrollingEnabled".
  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  /// Shown before the level controller exists (the scene is still being built): the steps of
  /// showing wait for the first frame, when it does.
  bool showOnStart_ = false;
};

}  // namespace gumdrop::map
