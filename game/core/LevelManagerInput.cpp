// The level controller's side of touches: what a touch does in each state.
#include <algorithm>

#include "blocks/Square.h"
#include "core/BoostAnimation.h"
#include "core/ItemChanger.h"
#include "core/LevelManager.h"
#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Collider2D.h"
#include "gumdrop/engine/EventSystem.h"
#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/Layers.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Physics2D.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/World.h"
#include "items/Item.h"
#include "system/AdditionalSettings.h"
#include "system/SoundBase.h"

namespace gumdrop::core {

using engine::Vec2;
using engine::Vec3;
using level::BoostType;
using level::GameState;
using level::ItemsTypes;
using level::SquareTypes;

namespace {

// Four above the items' own drawing order, so the blast shows over the candies it hits.
constexpr int kExplosionSortingOrder = blocks::Square::kItemOrder + 4;

bool InPlay(GameState s) {
  return s == GameState::Playing || s == GameState::Tutorial;
}

// Touches over the level's interface (the booster bar, the pause button) are not for the field
// while playing; a tutorial lets them through.
bool OverInterface(const engine::World& world, GameState s) {
  if (s != GameState::Playing) return false;
  return engine::EventSystem::IsPointerOverUI(world, engine::Input::Get().mousePosition());
}

items::Item* ItemOf(engine::Collider2D* c) {
  return c ? c->gameObject()->GetComponent<items::Item>() : nullptr;
}

// The explosion boosters can't be used on multicolour items or ingredients.
bool Blowable(const items::Item& item) {
  return item.currentType != ItemsTypes::MULTICOLOR && item.currentType != ItemsTypes::INGREDIENT;
}

}  // namespace

// --- touches ---

Vec3 LevelManager::GetMouseDelta() const {
  const InputHandler* in = inputHandler.get();
  if (!in) return {};
  Vec2 d = in->GetMouseDelta();
  return {d.x, d.y, 0};
}

bool LevelManager::PlaceExplosion(const char* templatePath, items::Item& item) {
  engine::SceneObject* tpl = engine::Resources::LoadTemplate(templatePath);
  if (!tpl) return false;  // the resource store has said what is missing
  engine::World& world = *gameObject()->world();
  engine::SceneObject* blast =
      world.Instantiate(tpl, item.transform().position(), item.transform().rotation());
  for (auto* sr : blast->GetComponentsInChildren<engine::SpriteRenderer>(true))
    sr->sortingOrder = kExplosionSortingOrder;
  if (auto* anim = blast->GetComponent<BoostAnimation>())
    anim->square = item.square.get();
  else
    engine::Log::Error(
        "Boosts", std::string(templatePath) + " has no BoostAnimation: the blast does nothing");
  return true;
}

void LevelManager::MouseDown(Vec2 pos) {
  if (GameStatus == GameState::PreWinAnimations) {
    skipWin = true;  // a tap skips the end-of-level bonus
    return;
  }
  if (!InPlay(GameStatus)) return;
  engine::World& world = *gameObject()->world();
  if (OverInterface(world, GameStatus)) return;

  engine::Collider2D* hit =
      engine::Physics2D::OverlapPoint(world, pos, engine::Layers::GetMask({"Item"}));
  if (!hit && AdditionalSettings && AdditionalSettings->SelectableSolidBlock) {
    // Solid blocks can be picked too: an invisible item on the block takes the touch, so that a
    // waiting explosion booster can be placed there.
    if (engine::Collider2D* sqHit =
            engine::Physics2D::OverlapPoint(world, pos, engine::Layers::GetMask({"Square"}))) {
      engine::Log::Debug("Input", "hit 0:::: " + sqHit->gameObject()->name);
      blocks::Square* sq = sqHit->gameObject()->GetComponent<blocks::Square>();
      if (sq && sq->mainSquare) sq = sq->mainSquare.get();  // a layer was touched: its cell
      const SquareTypes t = sq ? sq->GetSubSquare()->type : SquareTypes::NONE;
      if (sq && (t == SquareTypes::SolidBlock || t == SquareTypes::ThrivingBlock ||
                 t == SquareTypes::SpiralBlock)) {
        if (items::Item* made = sq->GenItem(false, ItemsTypes::NONE, -1, nullptr, false)) {
          for (auto* sr : made->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
            sr->SetEnabled(false);
          sq->item = made;
          hit = made->gameObject()->GetComponent<engine::Collider2D>();
        }
      }
    }
  }
  items::Item* item = ItemOf(hit);
  if (!item) return;
  lastTouchedItem = item;
  if ((tutorialTime && !item->tutorialUsableItem) || DragBlocked()) return;

  OnStartPlay.Raise();
  tutorialTime = false;
  const BoostType boost = ActivatedBoostType();
  if (boost == BoostType::ExplodeArea && Blowable(*item)) {
    system::SoundBase::PlayOneShot("boostBomb");
    if (PlaceExplosion("Boosts/area_explosion", *item)) SetActivatedBoost(nullptr);
    return;
  }
  if (boost == BoostType::Bomb && Blowable(*item)) {
    system::SoundBase::PlayOneShot("boostColorReplace");
    if (PlaceExplosion("Boosts/simple_explosion", *item)) SetActivatedBoost(nullptr);
    return;
  }
  blocks::Square* sq = item->square.get();
  if (sq && sq->GetSubSquare()->CanGoOut()) {
    item->mousePos = {pos.x, pos.y, 0};
    item->dragThis = true;
    item->deltaPos = {};
  }
}

void LevelManager::MouseUp(Vec2) {
  // The finger has left the screen, wherever it was: over the booster bar as much as over the
  // field. A drag that stayed alive would swap its candy at the next slide of any touch.
  if (items::Item* item = lastTouchedItem.get()) {
    item->dragThis = false;
    item->switchDirection = {};
  }
}

void LevelManager::MouseDownRight(Vec2 pos) {
  if (!InPlay(GameStatus)) return;
  engine::World& world = *gameObject()->world();
  if (OverInterface(world, GameStatus)) return;
  items::Item* item =
      ItemOf(engine::Physics2D::OverlapPoint(world, pos, engine::Layers::GetMask({"Item"})));
  engine::Camera* cam = engine::Camera::main(world);
  if (ItemChanger* changer = cam ? cam->gameObject()->GetComponent<ItemChanger>() : nullptr)
    changer->SetItem(item);
}

}  // namespace gumdrop::core
