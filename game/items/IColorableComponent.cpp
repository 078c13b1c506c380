/*
 * Keeps a colour index, its picture and the listeners in step. Awake collects the parts; after
 * that SetColor checks an index against the current level's set, stores it, shows the picture and
 * tells the listeners. RandomizeColor draws a colour and passes it through SetColor, here and on
 * the other colour components it collected.
 */
#include "items/IColorableComponent.h"

#include "blocks/Square.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Template.h"
#include "items/ColorGenerator.h"
#include "items/IColorChangable.h"
#include "items/Item.h"
#include "level/LevelState.h"
#include "level/TemplateFields.h"

namespace gumdrop::items {

using engine::Sprite;

void IColorableComponent::Awake() {
  FindParts();
}

void IColorableComponent::FindParts() {
  engine::SceneObject* o = gameObject();
  itemComponent = o->GetComponent<Item>();
  // Emptied first, so that a repeated search would not list a part twice.
  iColorableComponents.clear();
  for (IColorableComponent* c : o->GetComponentsInChildren<IColorableComponent>())
    iColorableComponents.emplace_back(c);
  auto renderers = o->GetComponentsInChildren<engine::SpriteRenderer>();
  spriteRenderer = renderers.empty() ? nullptr : renderers.front();
  // A renderer named by the template wins; the first one found only fills the gap.
  if (!directSpriteRenderer) directSpriteRenderer = spriteRenderer;
  iColorChangables.clear();
  for (IColorChangable* l : o->GetComponentsInChildren<IColorChangable>())
    iColorChangables.emplace_back(l);
}

void IColorableComponent::OnEnable() {
  if (Item* item = itemComponent.get(); item && !item->Combinable) color = GetInstanceID();
}

int IColorableComponent::CurrentLevel() {
  const level::LevelState* lm = level::LevelState::THIS;
  return lm ? lm->currentLevel : 1;
}

const std::vector<const Sprite*>& IColorableComponent::GetSprites(int level) const {
  // The result is a reference, so the empty answer has to outlive the call.
  static const std::vector<const Sprite*> kNone;
  if (level == 0) level = 1;
  // With sets for levels 1 and 5, level 5 gets its own, and level 7 gets whichever set is first in
  // the list, not the nearest one.
  for (const SpritePerLevel& s : Sprites)
    if (s.level == level) return s.Sprites;
  return Sprites.empty() ? kNone : Sprites.front().Sprites;
}

// The reference points into Sprites, and adding another set can move the elements, so it must not
// be held across a later call that adds one.
std::vector<const Sprite*>& IColorableComponent::GetSpritesOrAdd(int level) {
  int wanted = level == 0 ? 1 : level;
  for (SpritePerLevel& s : Sprites)
    if (s.level == wanted) return s.Sprites;
  SpritePerLevel added;
  added.level = wanted;
  if (!Sprites.empty()) added.Sprites = Sprites.front().Sprites;
  Sprites.push_back(std::move(added));
  return Sprites.back().Sprites;
}

const Sprite* IColorableComponent::GetSprite(int level, int c) const {
  const auto& set = GetSprites(level);
  // With six pictures, 4 gives the fifth, while 9 or -1 gives the first.
  if (c >= 0 && c < static_cast<int>(set.size())) return set[static_cast<size_t>(c)];
  return set.empty() ? nullptr : set.front();
}

void IColorableComponent::SetColor(int c) {
  const auto& set = GetSprites(CurrentLevel());
  // Leaving before anything has changed keeps index, picture and listeners in agreement.
  if (c < 0 || c >= static_cast<int>(set.size())) return;
  const Item* item = itemComponent.get();
  if (!item || item->currentType != level::ItemsTypes::MULTICOLOR) color = c;
  engine::SpriteRenderer* r =
      directSpriteRenderer ? directSpriteRenderer.get() : spriteRenderer.get();
  if (r) r->SetSprite(set[static_cast<size_t>(c)]);
  for (const auto& l : iColorChangables)
    if (IColorChangable* listener = l.get()) listener->OnColorChanged(c);
}

void IColorableComponent::RandomizeColor(IColorGenerator* generator) {
  if (!generator) return;
  const Item* item = itemComponent.get();
  // 6 is the fallback count, which ColorGenerator uses only when no level is loaded; without an
  // item or a square it excludes no colours.
  color = generator->GenColor(item ? item->square.get() : nullptr, 6, -1, false);
  SetColor(color);
  for (const auto& c : iColorableComponents)
    if (IColorableComponent* other = c.get(); other && other != this) other->SetColor(color);
}

engine::Status IColorableComponent::Load(const nlohmann::json& json,
                                         engine::TemplateLoadContext& ctx) {
  level::TemplateFields f(json, {"color", "Sprites", "randomEditorSprite", "RandomColorOnAwake",
                                 "directSpriteRenderer"});
  const engine::JsonReader& r = f.r();
  r.Get("color", color);
  r.Get("RandomColorOnAwake", RandomColorOnAwake);
  if (r.Has("randomEditorSprite")) randomEditorSprite = f.Sprite(r.Child("randomEditorSprite"));
  if (r.Has("Sprites")) {
    engine::JsonReader list = r.Child("Sprites");
    if (list.ExpectArray()) {
      // Sets in the template replace those already here instead of adding to them.
      Sprites.clear();
      for (size_t i = 0; i < list.Size(); ++i) {
        engine::JsonReader e = list.Element(i);
        if (!e.ExpectObject()) continue;
        // An unknown key is reported, but the rest of the entry is still read, so one load can
        // report several mistakes.
        for (auto it = e.json().begin(); it != e.json().end(); ++it)
          if (it.key() != "level" && it.key() != "Sprites")
            e.ErrorAt(it.key().c_str(), "is not a field of a picture set");
        SpritePerLevel set;
        e.Get("level", set.level);
        if (set.level < 0) e.ErrorAt("level", "a level number can't be negative");
        f.Sprites(e, "Sprites", set.Sprites);
        Sprites.push_back(std::move(set));
      }
    }
  }
  if (r.Has("directSpriteRenderer"))
    ctx.RefComponent(json["directSpriteRenderer"], directSpriteRenderer);
  return f.Finish();
}

}  // namespace gumdrop::items
