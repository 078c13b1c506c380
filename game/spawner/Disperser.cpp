/*
 * Turns a spawner's settings into pictures on a dispenser. Awake gathers the sprite renderers
 * under "itemHolder" into slots, SetSpawnRenderer fills them from the pictures that Load read, and
 * SetRotation turns the same main object the slots were found under. When MainObject is not set,
 * the component's own object takes its part.
 */
#include "spawner/Disperser.h"

#include <nlohmann/json.hpp>

#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/Template.h"
#include "level/TemplateFields.h"

namespace gumdrop::spawner {

using engine::SceneObject;
using engine::SpriteRenderer;
using level::Spawners;

void Disperser::Awake() {
  CollectSlots();
}

// Slots count only the children that have a sprite renderer, so a slot's index can differ from the
// child's. The three named renderers are filled only while unset, which keeps one assigned
// earlier.
void Disperser::CollectSlots() {
  slots.clear();
  SceneObject* main = MainObject ? MainObject.get() : gameObject();
  SceneObject* holder = main ? main->Find("itemHolder") : nullptr;
  if (!holder) return;
  for (engine::Transform* ch : holder->transform().children())
    if (auto* r = ch->gameObject()->GetComponent<SpriteRenderer>()) slots.emplace_back(r);
  if (!slots.empty() && !SpawnItemRenderer) SpawnItemRenderer = slots[0].get();
  if (slots.size() > 1 && !SpawnItemRenderer_1) SpawnItemRenderer_1 = slots[1].get();
  if (slots.size() > 2 && !SpawnItemRenderer_2) SpawnItemRenderer_2 = slots[2].get();
}

// Kind numbers start at 1 and the list at 0, so kind 3 shows picture 2. A kind of 0 gives -1 and
// so no picture.
const engine::Sprite* Disperser::GetImageFromType(Spawners kind) const {
  const int i = static_cast<int>(kind) - 1;
  if (i < 0 || i >= static_cast<int>(SpawnersSprite.size())) return nullptr;
  return SpawnersSprite[static_cast<size_t>(i)];
}

const engine::Sprite* Disperser::GetIngredientImage(const level::IngredientSpawner& s) const {
  // Both kinds: the first picture; one kind: its own picture when there is one.
  size_t i = 0;
  if (s.Ingredient_01 != s.Ingredient_02) i = s.Ingredient_01 ? 1 : 2;
  // Neither kind set also ends at picture 0, as does an index past the end: with two pictures and
  // only Ingredient_02 set, 2 becomes 0.
  if (i >= ingrendientSpawnersSprite.size()) i = 0;
  return ingrendientSpawnersSprite.empty() ? nullptr : ingrendientSpawnersSprite[i];
}

void Disperser::SetSpawnRenderer(const level::SingleSpawn& singleSpawn) {
  spawn = singleSpawn;
  // Covers a call that comes before Awake, or one after a search that found no slots.
  if (slots.empty()) CollectSlots();
  const std::pair<Spawners, const level::IngredientSpawner*> kinds[2] = {
      {singleSpawn.SpawnersType, &singleSpawn.IngredentSpawner_01},
      {singleSpawn.SpawnersType_2, &singleSpawn.IngredentSpawner_02}};
  for (size_t i = 0; i < slots.size(); ++i) {
    SpriteRenderer* r = slots[i].get();
    if (!r) continue;
    const engine::Sprite* picture = nullptr;
    // Only two kinds can be configured, so a third or later slot keeps a null picture and is
    // hidden below. Setting every live slot each time also clears what an earlier call showed.
    if (i < 2) {
      auto [kind, ingredients] = kinds[i];
      picture =
          kind == Spawners::Ingredient ? GetIngredientImage(*ingredients) : GetImageFromType(kind);
    }
    r->SetSprite(picture);
    r->SetEnabled(picture != nullptr);
  }
}

void Disperser::SetRotation(level::RotationType rotationType) {
  float degrees = 0;
  switch (rotationType) {
    case level::RotationType::Top:
      degrees = 0;
      break;
    case level::RotationType::Bottom:
      degrees = 180;
      break;
    case level::RotationType::Left:
      degrees = 90;
      break;
    case level::RotationType::right:
      degrees = 270;
      break;
  }
  SceneObject* main = MainObject ? MainObject.get() : gameObject();
  // The angle replaces the old rotation instead of adding to it, so repeated calls do not build
  // up.
  main->transform().localRotation = engine::Quat::Euler(0, 0, degrees);
}

// The throw is counted even when no animator is found to play it.
void Disperser::Animate() {
  ++throws;
  if (auto* a = gameObject()->GetComponentInChildren<engine::Animator>()) a->SetTrigger("throw");
}

engine::Status Disperser::Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) {
  level::TemplateFields f(json, {"SpawnersSprite", "ingrendientSpawnersSprite", "MainObject"});
  f.Sprites(f.r(), "SpawnersSprite", SpawnersSprite);
  f.Sprites(f.r(), "ingrendientSpawnersSprite", ingrendientSpawnersSprite);
  // The field is optional. A value that is not a text is recorded as an error, which Finish then
  // reports along with those of the other fields.
  if (json.is_object() && json.contains("MainObject")) {
    if (!json["MainObject"].is_string())
      f.Error("MainObject", "expected the path of an object inside the template");
    else
      ctx.RefObject(json["MainObject"], MainObject);
  }
  return f.Finish();
}

}  // namespace gumdrop::spawner
