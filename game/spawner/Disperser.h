// The picture of a spawner on its entry square: a small dispenser that shows which specials (or
// ingredients) come out of it, turned towards the side its items enter from, and that plays a
// throw each time it sends a special onto the field.
//
// Template fields: "SpawnersSprite" (one picture per spawner kind, in the order of the Spawners
// numbers from SpiralBlock on), "ingrendientSpawnersSprite" (ingredient pictures: both kinds,
// the first kind, the second kind), "MainObject" (path of the turned part inside the template).
// The picture slots are the sprite renderers of the children of "itemHolder" under MainObject.
#pragma once

#include <string>
#include <vector>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/Resources.h"
#include "level/SingleSpawn.h"
#include "level/Vocabulary.h"

namespace gumdrop::engine {
class SceneObject;
class SpriteRenderer;
}  // namespace gumdrop::engine

namespace gumdrop::spawner {

class Disperser : public engine::Component {
  GUMDROP_COMPONENT(Disperser)
 public:
  engine::Ref<engine::SpriteRenderer> SpawnItemRenderer;
  engine::Ref<engine::SpriteRenderer> SpawnItemRenderer_1;
  engine::Ref<engine::SpriteRenderer> SpawnItemRenderer_2;
  std::vector<const engine::Sprite*> SpawnersSprite;
  std::vector<const engine::Sprite*> ingrendientSpawnersSprite;
  engine::Ref<engine::SceneObject> MainObject;
  level::SingleSpawn spawn;
  /// The picture slots under MainObject/itemHolder, in child order.
  std::vector<engine::Ref<engine::SpriteRenderer>> slots;
  /// How many throws were played (the throw animation itself is the animator's).
  int throws = 0;

  /// Shows the configured kinds in the first two slots; a slot without a kind is hidden.
  void SetSpawnRenderer(const level::SingleSpawn& singleSpawn);
  /// Turns MainObject to face the side the items enter from.
  void SetRotation(level::RotationType rotationType);
  /// The throw: the animator trigger "throw".
  void Animate();
  /// The picture of a special kind, or null for None and unknown kinds.
  const engine::Sprite* GetImageFromType(level::Spawners kind) const;
  /// The ingredient picture for what `singleSpawn` throws of that kind slot.
  const engine::Sprite* GetIngredientImage(const level::IngredientSpawner& s) const;

  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

 protected:
  void Awake() override;

 private:
  void CollectSlots();
};

}  // namespace gumdrop::spawner
