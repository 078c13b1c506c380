/*
 * Runs a bomb item's countdown and its two endings. Enabling it sets the countdown, joins the
 * turn-end event and enters the bomb in a per-World list; turn ends then lower the timer and
 * rewrite the label, until disabling or destroying undoes both registrations. Destroy spawns the
 * harmless effect, while ExlodeAnimation hands the failure burst to a BombFailedAnimation
 * component. Countdown, warning pulse and draw order share one label, found through Label, and
 * carry on without it.
 */
#include "items/itemTimeBomb.h"

#include <algorithm>
#include <string>

#include "blocks/Square.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/World.h"
#include "gumdrop/engine/WorldLocal.h"
#include "items/BombFailedAnimation.h"
#include "items/ItemParts.h"
#include "items/SpriteOrder.h"
#include "level/TemplateFields.h"
#include "system/SoundBase.h"

namespace gumdrop::items {

using namespace item_parts;

namespace {
engine::WorldLocal<std::vector<itemTimeBomb*>> enabledBombs;

// Does nothing when the bomb isn't listed, so OnDisable and OnDestroy can both call it for the
// same bomb.
void Forget(itemTimeBomb* bomb) {
  std::vector<itemTimeBomb*>& list = enabledBombs.get();
  list.erase(std::remove(list.begin(), list.end(), bomb), list.end());
}

constexpr engine::Color kLabelColor{0.2863f, 0.2863f, 0.2863f, 1};
constexpr engine::Color kWarningColor{1, 0, 0, 1};
}  // namespace

void itemTimeBomb::OnEnable() {
  const level::LevelState* lm = Controller();
  const int fieldTimer = lm ? lm->BonusFieldBombTimer() : -1;
  // A negative field timer, also used here for a missing controller, gives 15; otherwise the value
  // is raised to at least 10, so 4 becomes 10 and 12 stays 12.
  timer = startTimer = fieldTimer < 0 ? kNoField : std::max(fieldTimer, kMinStart);
  // Tokens start at 1, so 0 means not subscribed. Without this check a repeated enable would
  // subscribe twice and cost two steps a turn. The handler holds a raw `this`, so it must be
  // unsubscribed before the bomb goes away.
  if (!turnEndToken_)
    turnEndToken_ = level::LevelState::OnTurnEnd.Subscribe([this] { OnTurnEnd(); });
  std::vector<itemTimeBomb*>& list = enabledBombs.get();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  // Comes after the timer is set, because InitItem writes it to the label.
  InitItem();
}

void itemTimeBomb::OnDisable() {
  if (turnEndToken_) level::LevelState::OnTurnEnd.Unsubscribe(turnEndToken_);
  // Clearing the token keeps OnDestroy from unsubscribing again and lets a later OnEnable
  // subscribe afresh.
  turnEndToken_ = 0;
  Forget(this);
  ItemKind::OnDisable();
}

void itemTimeBomb::OnDestroy() {
  if (turnEndToken_) level::LevelState::OnTurnEnd.Unsubscribe(turnEndToken_);
  turnEndToken_ = 0;
  Forget(this);
  ItemKind::OnDestroy();
}

std::vector<itemTimeBomb*> itemTimeBomb::Active() {
  // Returned as a copy, so bombs enabled or disabled during a caller's loop don't disturb that
  // loop. The pointers carry no ownership.
  return enabledBombs.get();
}

engine::TextLabel* itemTimeBomb::Label() const {
  if (engine::TextLabel* l = timerLabel.get()) return l;
  return gameObject()->GetComponentInChildren<engine::TextLabel>(true);
}

void itemTimeBomb::InitItem() {
  engine::TextLabel* label = Label();
  if (label) {
    // Undoes the red left by Warning; the next line undoes the hiding done by ExlodeAnimation.
    label->color = kLabelColor;
    label->SetEnabled(true);
    label->gameObject()->SetActive(true);
  }
  if (engine::SceneObject* s = sprite.get()) s->SetActive(true);
  ItemKind::InitItem();
  UpdateTimer();
}

void itemTimeBomb::OnTurnEnd() {
  timer = std::max(timer - 1, 0);
  UpdateTimer();
}

void itemTimeBomb::UpdateTimer() {
  if (engine::TextLabel* label = Label()) label->text = std::to_string(timer);
}

void itemTimeBomb::Warning() {
  if (engine::TextLabel* label = Label()) label->color = kWarningColor;
  StartTask(WarningCor());
  system::SoundBase::PlayOneShot("timeOut");  // no clip plays, so none is playing already
}

engine::Task itemTimeBomb::WarningCor() {
  engine::TextLabel* label = Label();
  if (!label) co_return;
  // The label's object may be destroyed between frames, so it is held by a Ref and tested again
  // after each wait.
  engine::Ref<engine::SceneObject> obj(label->gameObject());
  // Four legs of 0.3 seconds each, two pulses in all, ending at normal size.
  for (const float s : {1.2f, 1.0f, 1.2f, 1.0f}) {
    if (!obj) co_return;
    // Each leg starts from the current scale: going from 1.0 to 1.2, 0.15 seconds gives t = 0.5
    // and a scale of 1.1. The clamp stops a long frame from overshooting.
    const engine::Vec3 from = obj->transform().localScale;
    const double start = gameObject()->world()->clock.time;
    for (;;) {
      const float t = std::clamp(
          static_cast<float>(gameObject()->world()->clock.time - start) / 0.3f, 0.0f, 1.0f);
      if (!obj) co_return;
      obj->transform().localScale = {from.x + (s - from.x) * t, from.y + (s - from.y) * t, 1};
      if (t >= 1) break;
      co_await engine::NextFrame{};
    }
  }
}

void itemTimeBomb::Destroy(Item*, Item*) {
  if (blocks::Square* sq = square.get()) sq->DestroyBlock(false);
  system::SoundBase::PlayOneShot("explosion");
  if (!explosion.empty())
    if (const engine::SceneObject* templ = engine::Resources::LoadTemplate(explosion)) {
      engine::World* world = gameObject()->world();
      engine::SceneObject* fx = world->Instantiate(templ);
      fx->transform().SetPosition(transform().position());
      // The effect is an object of its own, so it outlives the bomb and is removed after one
      // second.
      world->Destroy(fx, 1.0f);
    }
  // Must stay last: the steps above still read this bomb's square, world and position.
  DestroyBehaviour();
}

void itemTimeBomb::ExlodeAnimation(bool hide, std::function<void()> callback) {
  if (level::LevelState* lm = Controller(); lm && lm->levelData) lm->levelData->limit = 0;
  // Copies the member rather than moving it, so the default action remains for a later call.
  if (!callback) callback = OnExlodeAnimationFinished;
  if (engine::Animator* a = anim.get()) a->SetEnabled(false);
  if (engine::TextLabel* label = Label()) label->SetEnabled(false);
  BombFailedAnimation* failed = GetComponent<BombFailedAnimation>();
  // Added only when absent, so repeated calls reuse one component.
  if (!failed) failed = gameObject()->AddComponent<BombFailedAnimation>();
  failed->BombFailed({0, 0, 0}, 10, hide, std::move(callback));
}

engine::Status itemTimeBomb::Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) {
  level::TemplateFields f(
      json, {"currentType", "Combinable", "CombinableWithBonus", "DestroyByNeighbour",
             "scoreForItem", "SpawnAmount", "plusTime", "ActivateByExplosion", "StaticOnStart",
             "explosion", "timerLabel", "sprite", "startTimer"});
  LoadItemFields(f);
  const engine::JsonReader& r = f.r();
  r.Get("ActivateByExplosion", ActivateByExplosion);
  r.Get("StaticOnStart", StaticOnStart);
  if (r.Get("startTimer", startTimer)) {
    // The error is recorded and reading goes on, so Finish can report it together with problems in
    // later fields.
    if (startTimer < 0) f.Error("startTimer", "a countdown can't start below 0");
    timer = startTimer;
  }
  if (r.Get("explosion", explosion) && !explosion.empty())
    if (engine::Status st = engine::Resources::CheckPath(explosion); !st)
      f.Error("explosion", st.error());
  if (r.Has("sprite")) ctx.RefObject(json["sprite"], sprite);
  if (r.Has("timerLabel")) ctx.RefComponent(json["timerLabel"], timerLabel);
  return f.Finish();
}

void itemTimeBomb::Update() {
  ItemKind::Update();
  engine::TextLabel* label = Label();
  const engine::SceneObject* picture = sprite.get();
  const auto* r = picture ? picture->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (!label || !r) return;
  label->sortingLayerName = r->sortingLayerName;
  // With the picture at order 7 the counter gets 8. This overrides the order given by SetOrder
  // whenever both label and picture renderer exist.
  label->sortingOrder = r->sortingOrder + 1;
}

void itemTimeBomb::SetOrder(int order) {
  const int above = OrderSpritesFrom(*this, order);
  if (engine::TextLabel* label = Label()) label->sortingOrder = above;
}

}  // namespace gumdrop::items
