// Owns an item's colour: the colour index, the pictures for each colour (a set per level), and
// the renderer that shows it. Setting a colour shows its picture and tells every listener in the
// object (the item itself, child pictures with a NestedColor).
//
// An item that takes part in no colour match (an ingredient, a spiral) gets its component's
// hash code as colour when enabled: a value no other item has, so it never matches.
//
// Template fields: "color", "Sprites" ([{ "level": 1, "Sprites": ["Sprites/Items/candy_0", ...]
// }]), "randomEditorSprite", "RandomColorOnAwake", "directSpriteRenderer" (path of the object whose
// renderer shows the colour; the first renderer in the children when absent).
#pragma once

#include <string>
#include <vector>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "items/SpritePerLevel.h"

namespace gumdrop::items {

class Item;
class IColorChangable;
class IColorGenerator;

class IColorableComponent : public engine::Component {
  GUMDROP_COMPONENT(IColorableComponent)
 public:
  int color = 0;
  std::vector<SpritePerLevel> Sprites;
  const engine::Sprite* randomEditorSprite = nullptr;
  engine::Ref<engine::SpriteRenderer> directSpriteRenderer;
  bool RandomColorOnAwake = true;  // an editor preview setting; the running game leaves it be
  engine::Ref<Item> itemComponent;
  std::vector<engine::Ref<IColorableComponent>> iColorableComponents;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  std::vector<engine::Ref<IColorChangable>> iColorChangables;

  /// The colour pictures for a level (level 0 counts as 1); the first set when none is for it.
  const std::vector<const engine::Sprite*>& GetSprites(int level) const;
  /// For the level editor: the set of `level`, made from a copy of the first when missing.
  std::vector<const engine::Sprite*>& GetSpritesOrAdd(int level);
  /// Picture `color` of a level's set, else its first picture, else none.
  const engine::Sprite* GetSprite(int level, int color) const;

  /// Shows colour `c` and tells the listeners; a colour outside the current level's set is
  /// ignored. A colour bomb keeps its own colour value but still changes its look.
  void SetColor(int c);
  /// A new colour from the generator, given to this and every colour component in the children.
  void RandomizeColor(IColorGenerator* generator);

  /// The level whose artwork is shown: the level being played, 1 outside a level.
  static int CurrentLevel();

  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void FindParts();
};

}  // namespace gumdrop::items
