#include "map/LevelPicker.h"

#include <algorithm>

#include "gumdrop/engine/Button.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/UIElement.h"
#include "gumdrop/engine/World.h"
#include "level/LoadingManager.h"
#include "level/MapEvents.h"

namespace gumdrop::map {

using engine::SceneObject;

void LevelPicker::Start() {
  engine::World& world = *gameObject()->world();
  int count = levelCount > 0 ? levelCount : level::LoadingManager::GetLastLevelNum();
  const float cell = 170, top = 360;
  for (int n = 1; n <= count; ++n) {
    int i = n - 1, col = i % std::max(1, columns), row = i / std::max(1, columns);
    SceneObject* b = world.CreateObject("Level " + std::to_string(n), gameObject());
    b->layer = gameObject()->layer;
    auto* ui = b->AddComponent<engine::UIElement>();
    ui->anchorMin = ui->anchorMax = {0.5f, 1};
    ui->sizeDelta = {140, 140};
    ui->anchoredPosition = {(col - (columns - 1) / 2.0f) * cell, -top - row * cell};
    auto* sr = b->AddComponent<engine::SpriteRenderer>();
    sr->spritePath = "Sprites/UI/level_button";
    sr->SetSprite(engine::Resources::LoadSprite(sr->spritePath).get());
    auto* button = b->AddComponent<engine::Button>();
    button->AddListener([n] { level::MapEvents::LevelSelected.Raise(n); });
    SceneObject* label = world.CreateObject("Number", b);
    label->layer = b->layer;
    auto* lui = label->AddComponent<engine::UIElement>();
    lui->anchorMin = {0, 0};
    lui->anchorMax = {1, 1};
    auto* text = label->AddComponent<engine::TextLabel>();
    text->text = std::to_string(n);
    text->fontSize = 56;
    text->outlineWidth = 3;
    text->outlineColor = {0.55f, 0.2f, 0, 1};
  }
}

}  // namespace gumdrop::map
