// LevelManager: the booster bar. The waiting in-level booster, spending it, and the bar's locks.
#include "core/LevelManager.h"

#include "gui/BoostIcon.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Collider2D.h"
#include "gumdrop/engine/EventSystem.h"
#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/Layers.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Physics2D.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/Tweens.h"
#include "gumdrop/engine/World.h"
#include "purse/InitScript.h"

namespace gumdrop::core {

using level::BoostType;
using level::GameState;

namespace {
constexpr int kExtraMoves = 5;
constexpr int kExtraSeconds = 30;
}  // namespace

// --- the waiting booster ---

gui::BoostIcon* LevelManager::ActivatedBoost() const {
  gui::BoostIcon* b = activatedBoost.get();
  return b ? b : emptyBoostIcon.get();
}

BoostType LevelManager::ActivatedBoostType() const {
  const gui::BoostIcon* b = activatedBoost.get();
  return b ? b->type : BoostType::None;
}

void LevelManager::SetActivatedBoost(gui::BoostIcon* value) {
  if (value && value->type == BoostType::None) value = nullptr;  // the empty icon is "none"
  gui::BoostIcon* waiting = activatedBoost.get();
  if (!value && waiting) {
    // Used in play, it is spent; cleared in any other state (a level lost or left with a booster
    // armed, the next level being prepared) it is kept. Either way nothing waits any more, so
    // no button stays locked.
    if (GameStatus == GameState::Playing) purse::InitScript::SpendBoost(waiting->type);
    activatedBoost = nullptr;
    UnLockBoosts();
  }
  activatedBoost = value;
  if (!value) return;
  LockBoosts();
  if (value->type == BoostType::ExtraMoves || value->type == BoostType::ExtraTime) {
    // What is added follows the level's limit, whichever of the two buttons was used.
    if (levelData)
      levelData->limit += levelData->limitType == level::LIMIT::MOVES ? kExtraMoves : kExtraSeconds;
    SetActivatedBoost(nullptr);
  }
}

void LevelManager::LockBoosts() {
  const BoostType active = ActivatedBoostType();
  for (auto& b : InGameBoosts)
    if (gui::BoostIcon* icon = b.get(); icon && icon->type != active) icon->LockBoost();
}

void LevelManager::UnLockBoosts() {
  for (auto& b : InGameBoosts)
    if (gui::BoostIcon* icon = b.get()) icon->UnLockBoost();
}

}  // namespace gumdrop::core
