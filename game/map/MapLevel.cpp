/*
 * Draws one map button and turns pointer input into a level choice. Update compares PointerOver
 * with the hovered_ and pressed_ flags, changes the scale when they change and reports a tap to
 * LevelsMap. Sizes are worked out from restingScale_, which Awake stores, so Awake has to run
 * before Scale or ResetScale for the button's own size to be kept. UpdateState and SetEffect stand
 * apart from input: they switch scene objects on or off and replace the glow.
 */
#include "map/MapLevel.h"

#include <algorithm>
#include <utility>

#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Collider2D.h"
#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Screen.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/UI.h"
#include "gumdrop/engine/World.h"
#include "level/TemplateFields.h"
#include "map/LevelsMap.h"
#include "map/MapCamera.h"
#include "map/MapIdleEffect.h"

namespace gumdrop::map {

using engine::Vec3;

namespace {

void Show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

void MapLevel::Awake() {
  restingScale_ = transform().localScale;
}

void MapLevel::UpdateState(int starsCount, bool isLocked) {
  StarsCount = starsCount;
  UpdateStars(isLocked ? 0 : starsCount);
  IsLocked = isLocked;
  Show(Lock, isLocked);
}

void MapLevel::UpdateStars(int starsCount) {
  Show(Star1, starsCount > 0);
  Show(Star2, starsCount > 1);
  Show(Star3, starsCount > 2);
  const engine::Ref<engine::SceneObject>* solid[] = {&SolidStars0, &SolidStars1, &SolidStars2,
                                                     &SolidStars3};
  // At most one solid picture is on: 5 stars show picture 3, and -1 shows picture 0.
  const int shown = std::clamp(starsCount, 0, 3);
  for (int k = 0; k < 4; ++k) Show(*solid[k], k == shown);
}

void MapLevel::UpdateStarsType(level::StarsType type) {
  Show(StarsHoster, type == level::StarsType::Separated);
  Show(SolidStarsHoster, type == level::StarsType::Solid);
}

void MapLevel::SetEffect() {
  engine::World& world = *gameObject()->world();
  // The old glow goes first, so a level without an idleEffect still clears it from the map.
  for (MapIdleEffect* e : world.FindObjectsOfType<MapIdleEffect>(true))
    world.Destroy(e->gameObject());
  if (idleEffect.empty()) return;
  engine::SceneObject* t = engine::Resources::LoadTemplate(idleEffect);
  if (!t) {
    engine::Log::Warning("Map", "level " + std::to_string(Number) + ": its glow \"" + idleEffect +
                                    "\" could not be built");
    return;
  }
  engine::SceneObject* glow = world.Instantiate(t, gameObject());
  glow->transform().localPosition = {};
  glow->transform().localScale = {1.24f, 1, 1};
  // The next SetEffect finds the glow by this component; a template that already carries one gets
  // no second.
  if (!glow->GetComponent<MapIdleEffect>()) glow->AddComponent<MapIdleEffect>();
}

void MapLevel::Scale(float factor) {
  // Starts from the resting scale so that calls don't multiply up: 1.05 and then 0.95 ends at
  // 0.95, not 0.9975.
  transform().localScale = restingScale_ * factor;
}

void MapLevel::ResetScale() {
  transform().localScale = restingScale_;
}

Vec3 MapLevel::PathPivotPosition() const {
  return PathPivot ? PathPivot->transform().position() : transform().position();
}

bool MapLevel::PointerOver() const {
  if (engine::UI::IsPointerOverUI()) return false;
  auto* collider = gameObject()->GetComponent<engine::Collider2D>();
  if (!collider || !collider->isActiveAndEnabled()) return false;
  // The map's own camera comes first, and the main camera stands in when that one is missing or
  // inactive. With neither, the pointer counts as not over the button.
  engine::Camera* cam = nullptr;
  if (LevelsMap* map = LevelsMap::_instance; map && map->MapCamera)
    cam = map->MapCamera->Camera.get();
  if (!cam || !cam->isActiveAndEnabled()) cam = engine::Camera::main();
  if (!cam) return false;
  const engine::Vec2 pixel = engine::Input::Get().mousePosition();
  return collider->OverlapPoint(cam->ScreenToWorldPoint({pixel.x, pixel.y, 0}).xy());
}

void MapLevel::Update() {
  if (!LevelsMap::GetIsClickEnabled()) return;
  const engine::Input& input = engine::Input::Get();
  const bool over = PointerOver();
  if (over && !hovered_) {
    hovered_ = true;
    Scale(OverScale);
  } else if (!over && hovered_) {
    // Leaving the button also ends the press, so a finger that slides off and comes back does not
    // pick the level on release.
    hovered_ = false;
    pressed_ = false;
    ResetScale();
  }
  // Runs after the hover step, so when the pointer arrives and presses in the same frame,
  // ClickScale replaces OverScale.
  if (over && input.GetMouseButtonDown(0)) {
    pressed_ = true;
    pressPixel_ = input.mousePosition();
    Scale(ClickScale);
  }
  if (input.GetMouseButtonUp(0)) {
    // The map follows a dragging finger, so the button stays under it: a finger that has
    // travelled was dragging the map, not choosing this level.
    const float slop = kTapSlop * static_cast<float>(engine::Screen::Get().height()) / 1280.0f;
    // On a 1920-pixel-tall screen the slop is 24 * 1920 / 1280 = 36 pixels. The distance has a
    // meaning only after a press on this button, which is why released is checked first.
    const bool tapped = (input.mousePosition() - pressPixel_).Length() <= slop;
    const bool released = pressed_ && over;
    pressed_ = false;
    if (released) {
      ResetScale();
      if (tapped) LevelsMap::OnLevelSelected(Number);
    }
  }
}

void MapLevel::OnDisable() {
  // A button hidden while hovered or pressed would otherwise come back at the wrong size.
  if (hovered_ || pressed_) ResetScale();
  hovered_ = pressed_ = false;
}

engine::Status MapLevel::Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) {
  level::TemplateFields f(
      json, {"Number", "Lock", "PathPivot", "SceneName", "StarsHoster", "Star1", "Star2", "Star3",
             "SolidStarsHoster", "SolidStars0", "SolidStars1", "SolidStars2", "SolidStars3",
             "idleEffect", "OverScale", "ClickScale"});
  f.r().Get("Number", Number);
  f.r().Get("SceneName", SceneName);
  f.r().Get("idleEffect", idleEffect);
  if (!idleEffect.empty())
    if (engine::Status st = engine::Resources::CheckPath(idleEffect); !st)
      f.Error("idleEffect", st.error());
  f.r().Get("OverScale", OverScale);
  f.r().Get("ClickScale", ClickScale);
  if (OverScale <= 0) f.Error("OverScale", "must be above 0");
  if (ClickScale <= 0) f.Error("ClickScale", "must be above 0");
  const std::pair<const char*, engine::Ref<engine::SceneObject>*> objects[] = {
      {"Lock", &Lock},
      {"PathPivot", &PathPivot},
      {"StarsHoster", &StarsHoster},
      {"Star1", &Star1},
      {"Star2", &Star2},
      {"Star3", &Star3},
      {"SolidStarsHoster", &SolidStarsHoster},
      {"SolidStars0", &SolidStars0},
      {"SolidStars1", &SolidStars1},
      {"SolidStars2", &SolidStars2},
      {"SolidStars3", &SolidStars3}};
  // Each reference is resolved with its key added to the context's place, such as ".Lock"; the
  // component's own place is put back after the loop.
  const std::string component = ctx.where();
  for (auto& [key, ref] : objects) {
    if (!f.r().Has(key)) continue;
    ctx.SetWhere(component + "." + key);
    ctx.RefObject(json[key], *ref);
  }
  ctx.SetWhere(component);
  return f.Finish();
}

}  // namespace gumdrop::map
