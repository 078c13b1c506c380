/*
 * Turns messages sent to an explosion object into its visible effects and its result on the field.
 * OnMessage is the entry: "ShowEffect" spawns the short-lived sparks, and "OnFinished" parses the
 * booster name and applies the blast. The blast needs both a level controller and a touched
 * square; without either it only plays its sound and removes the object. Jelly is spread before
 * items are destroyed, and the controller's follow-up task starts after both.
 */
#include "core/BoostAnimation.h"

#include <algorithm>
#include <vector>

#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/World.h"
#include "items/DestroyingPipeline.h"
#include "items/Item.h"
#include "system/AdditionalSettings.h"
#include "system/SoundBase.h"
#include "targets/TargetCounter.h"

namespace gumdrop::core {

using level::BoostType;
using level::ItemsTypes;

namespace {

// Jelly spreads in this level: some goal counts squares covered by jelly.
bool LevelSpreadsJelly(const LevelManager& lm) {
  if (!lm.levelData) return false;
  for (const auto& goal : lm.levelData->TargetCounters)
    if (goal && goal->collectingAction == level::CollectingTypes::Spread) return true;
  return false;
}

// Copies the template into the world and schedules the copy's removal, so callers keep no handle
// to it. With `white` set, the tint also reaches inactive child sprites.
void SpawnEffect(engine::World& world, const char* path, engine::Vec3 at, float seconds,
                 bool white) {
  engine::SceneObject* tpl = engine::Resources::LoadTemplate(path);
  if (!tpl) return;  // the resource store has said what is missing
  engine::SceneObject* fx = world.Instantiate(tpl, at, {});
  if (white)
    for (auto* sr : fx->GetComponentsInChildren<engine::SpriteRenderer>(true))
      sr->color = engine::Color::White();
  world.Destroy(fx, seconds);
}

}  // namespace

void BoostAnimation::ShowEffect() {
  engine::World& world = *gameObject()->world();
  // A substring test, so extra text around the name still matches. An area blast gets white sparks
  // for 1 second plus a ring for 0.4; another blast gets only sparks in their own colours.
  const bool area = gameObject()->name.find("area_explosion") != std::string::npos;
  const engine::Vec3 at = transform().position();
  SpawnEffect(world, "Prefabs/Effects/Firework", at, 1.0f, area);
  if (area) SpawnEffect(world, "Prefabs/Effects/CircleExpl", at, 0.4f, false);
}

void BoostAnimation::OnFinished(BoostType boostType) {
  if (finished) return;  // the blast goes off once
  finished = true;
  system::SoundBase::PlayOneShot("explosion");
  LevelManager* lm = LevelManager::THIS;
  blocks::Square* sq = square.get();
  if (lm && sq) {
    const bool spread = LevelSpreadsJelly(*lm);
    if (boostType == BoostType::Bomb) {
      if (spread) sq->SetType(level::SquareTypes::JellyBlock, 1, level::SquareTypes::NONE, 1);
      if (items::Item* it = sq->item.get()) it->DestroyItem(true, true, nullptr, false);
    } else if (boostType == BoostType::ExplodeArea) {
      const system::AdditionalSettings* rules = lm->additionalSettings();
      const bool multicolorToo = rules && rules->MulticolorDestroyByBoostAndMarmalade;
      std::vector<items::Item*> hit;
      for (items::Item* it : lm->GetItemsAround9(sq)) {
        // Empty entries and repeats are dropped: nine entries with one null and one repeat leave
        // at most seven items.
        if (!it || std::find(hit.begin(), hit.end(), it) != hit.end()) continue;
        if (!multicolorToo && it->currentType == ItemsTypes::MULTICOLOR) continue;
        hit.push_back(it);
      }
      // The squares are read from the items here, while the items are still in place, and the hook
      // may be unset.
      if (spread && items::DestroyingPipeline::checkSquares) {
        std::vector<blocks::Square*> squares;
        for (items::Item* it : hit)
          if (it->square) squares.push_back(it->square.get());
        items::DestroyingPipeline::checkSquares(squares);
      }
      // Destroying one item may affect others in the list, so each is fetched through its Ref and
      // tested again just before its turn.
      std::vector<engine::Ref<items::Item>> refs(hit.begin(), hit.end());
      for (auto& r : refs)
        if (items::Item* it = r.get(); it && it->Explodable())
          it->DestroyItem(true, true, nullptr, false);
    }
    lm->StartTask(lm->FindMatchDelay());
  }
  gameObject()->world()->Destroy(gameObject());
}

bool BoostAnimation::OnMessage(std::string_view method, const std::string& arg) {
  if (method == "OnFinished") {
    auto type = level::EnumParse<BoostType>(arg);
    if (!type) {
      // An unknown name changes nothing on the field, but the message still counts as handled.
      engine::Log::Error("Boosts", "explosion finished with \"" + arg + "\", which is no booster");
      gameObject()->world()->Destroy(gameObject());
      return true;
    }
    OnFinished(*type);
    return true;
  }
  if (method == "ShowEffect") {
    ShowEffect();
    return true;
  }
  return false;
}

}  // namespace gumdrop::core
