// One level button of the map: its number, its lock, its stars, the point the marker stands on
// when the player is at this level, and the glow (idle effect) that marks the current level.
// The button grows a little under the pointer and shrinks while pressed; tapped (released on it
// without dragging the map), it picks its level (LevelsMap::OnLevelSelected).
#pragma once

#include <string>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Object.h"
#include "level/Vocabulary.h"

namespace gumdrop::map {

class MapLevel : public engine::Component {
  GUMDROP_COMPONENT(MapLevel)
 public:
  int Number = 0;
  bool IsLocked = false;
  int StarsCount = 0;
  engine::Ref<engine::SceneObject> Lock;  // shown while locked
  /// Where the marker stands on this level (this button itself when not set).
  engine::Ref<engine::SceneObject> PathPivot;
  /// A scene loaded when the marker reaches this level ("" for none).
  std::string SceneName;
  engine::Ref<engine::SceneObject> StarsHoster, Star1, Star2, Star3;
  engine::Ref<engine::SceneObject> SolidStarsHoster, SolidStars0, SolidStars1, SolidStars2,
      SolidStars3;
  /// Template path of the glow put on the current level.
  std::string idleEffect;
  float OverScale = 1.05f;
  float ClickScale = 0.95f;

  /// Shows the level's stars and lock; a locked level shows no stars.
  void UpdateState(int starsCount, bool isLocked);
  /// Star k shows when starsCount > k - 1 (and the solid picture of that many stars).
  void UpdateStars(int starsCount);
  /// The separate stars show only with Separated, the solid pictures only with Solid.
  void UpdateStarsType(level::StarsType type);
  /// Moves the glow of the current level onto this button.
  void SetEffect();
  /// The resting scale times `factor`.
  void Scale(float factor);
  void ResetScale();
  /// Where the marker stands on this level, world units.
  engine::Vec3 PathPivotPosition() const;
  engine::Vec3 restingScale() const { return restingScale_; }

  /// Fields: "Number", "Lock", "PathPivot", "SceneName", "StarsHoster", "Star1", "Star2",
  /// "Star3", "SolidStarsHoster", "SolidStars0" .. "SolidStars3" (paths inside the template),
  /// "idleEffect" (template path), "OverScale", "ClickScale".
  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  bool PointerOver() const;
  /// How far (screen pixels on a 1280-pixel-tall screen) a finger may move between press and
  /// release and still tap the button.
  static constexpr float kTapSlop = 24;
  engine::Vec3 restingScale_{1, 1, 1};
  engine::Vec2 pressPixel_;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace gumdrop::map
