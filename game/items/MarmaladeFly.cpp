/*
 * Runs a piece's flight as one chain of coroutines: SetDirection starts LaunchCor, which plays two
 * timed phases and then awaits FindTargetLoop, and that loop ends in ReachItem and
 * DestroyMarmalade. The chosen target is kept in target_, targetIface_ and targetUse_, written
 * together by SetTargetItem and read through TargetItem, so a target that is gone reads as null
 * and sends the loop back to FindTarget. If StartFly has already claimed an item from the preset
 * cells, the loop skips its search. Hiding the object leads to OnDisable, which releases the claim
 * and puts the piece back in its rest pose for the next launch.
 */
#include "items/MarmaladeFly.h"

#include <algorithm>
#include <cmath>

#include "blocks/IMarmaladeTargetable.h"
#include "blocks/Square.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"
#include "items/Item.h"
#include "items/ItemMarmalade.h"
#include "items/ItemParts.h"
#include "level/TemplateFields.h"
#include "system/AdditionalSettings.h"

namespace gumdrop::items {

using blocks::IMarmaladeTargetable;
using blocks::Square;
using engine::Vec3;
using level::ItemsTypes;
using level::SquareTypes;
using namespace item_parts;

namespace {

// Outside a world the time reads as 0, so a caller gets a number in every case and need not check
// for a world itself.
double Now(const engine::Component& c) {
  const engine::World* w = c.gameObject() ? c.gameObject()->world() : nullptr;
  return w ? w->clock.time : 0.0;
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// The ease-in-out "back" curve: overshoots a little at both ends.
float BackInOut(float t) {
  // The curve meets 0, 0.5 and 1 exactly at t = 0, 0.5 and 1. At t = 0.25, u is 0.5 and the result
  // is about -0.1; at t = 0.75 it is about 1.1. A piece therefore first backs off by a tenth of
  // the way and later passes its goal by as much.
  const float c2 = 1.70158f * 1.525f;
  const float u = 2 * t;
  if (t < 0.5f) return u * u * ((c2 + 1) * u - c2) / 2;
  const float v = u - 2;
  return (v * v * ((c2 + 1) * v + c2) + 2) / 2;
}

bool IsActive(const engine::SceneObject* obj) {
  return obj && obj->activeInHierarchy();
}

void SpreadJelly(Square* sq) {
  if (sq) sq->SetType(SquareTypes::JellyBlock, 1, SquareTypes::NONE, 1);
}

}  // namespace

// --- target bookkeeping ---

IMarmaladeTargetable* MarmaladeFly::TargetItem() const {
  // The reference is asked before the interface pointer is handed out, because targetIface_ is a
  // plain pointer and cannot tell that its object is gone.
  const engine::Component* c = target_.get();
  if (!c) return nullptr;
  // An item target given back to the pool and handed out again is another item.
  if (const auto* it = dynamic_cast<const Item*>(c); it && it->poolGeneration != targetUse_)
    return nullptr;
  return targetIface_;
}

void MarmaladeFly::SetTargetItem(IMarmaladeTargetable* target) {
  targetIface_ = target;
  // The interface is not itself a component, so the cast crosses to the component side of the same
  // object. A target that is no component cannot be watched, and is treated as no target at all.
  target_ = target ? dynamic_cast<engine::Component*>(target) : nullptr;
  if (!target_.get()) targetIface_ = nullptr;
  const auto* it = dynamic_cast<const Item*>(target_.get());
  // Squares have no pool generation; they store 0, which TargetItem does not compare for them.
  targetUse_ = it ? it->poolGeneration : 0;
}

// --- life of the piece ---

void MarmaladeFly::Awake() {
  thisItem = gameObject()->GetComponentInParent<ItemMarmalade>();
  const engine::Transform& t = transform();
  // The rest pose is recorded once, before any flight moves the piece. LaunchCor also uses this
  // scale as the base for its growth.
  pos = t.localPosition;
  scale = t.localScale;
  rot = t.localRotation;
  awoken_ = true;
}

void MarmaladeFly::OnEnable() {
  if (engine::SceneObject* p = particles.get()) p->SetActive(false);
  SetTargetItem(nullptr);
  setJelly = false;
  // A pooled marmalade is a new one: its pieces carry no kind over from an earlier launch.
  nextItemType = ItemsTypes::NONE;
  canBeStarted = false;
  RestoreRest();
}

void MarmaladeFly::OnDisable() {
  reachedTarget = false;
  // The release must come before SetTargetItem(nullptr), after which TargetItem would give null
  // and the claim would stay. A claim that now belongs to another piece is left alone.
  if (IMarmaladeTargetable* t = TargetItem(); t && t->GetMarmaladeTarget() == gameObject())
    t->SetMarmaladeTarget(nullptr);
  SetTargetItem(nullptr);
  if (engine::SceneObject* p = particles.get()) p->SetActive(false);
  SetSorting("Default", originSortingOrder);
  RestoreRest();
}

void MarmaladeFly::RestoreRest() {
  // Until Awake has recorded the pose, the fields hold only their defaults, and writing them would
  // move the piece to its parent's origin.
  if (!awoken_) return;
  engine::Transform& t = transform();
  t.localPosition = pos;
  t.localScale = scale;
  t.localRotation = rot;
}

void MarmaladeFly::SetSorting(const std::string& layer, int order) {
  if (auto* r = gameObject()->GetComponent<engine::SpriteRenderer>()) {
    r->sortingLayerName = layer;
    r->sortingOrder = order;
  }
}

void MarmaladeFly::Hide() {
  gameObject()->SetActive(false);
}

// --- flight ---

void MarmaladeFly::SetDirection(Vec3) {
  // Every launch puts the shared generator back to a value fixed per piece: the drift and the
  // draws that follow (new candies' colours) repeat from game to game.
  engine::Random::Shared().Seed(static_cast<uint32_t>(GetInstanceID()));
  // Two flights running at once would both write the transform each frame, so a relaunch ends the
  // earlier one first.
  if (IsTaskRunning(flight_)) StopTask(flight_);
  flight_ = StartTask(LaunchCor());
}

void MarmaladeFly::StartFly() {
  if (engine::SceneObject* p = particles.get()) p->SetActive(true);
  SetSorting("ItemMask", 10);
  canBeStarted = true;
  level::LevelState* lm = Controller();
  if (!lm) return;
  for (const level::Vector2Int& cell : targets) {
    Square* sq = lm->BonusSquareAt(cell.x, cell.y);
    Item* it = sq ? sq->item.get() : nullptr;
    if (!it) continue;
    // TargetItem is non-null once an item has been taken, so at most one cell is claimed: the
    // first in list order whose item is free. The other cells stay available to other pieces.
    if (!it->marmaladeTarget && !TargetItem()) {
      SetTargetItem(it);
      it->marmaladeTarget = gameObject();
    }
  }
}

engine::Task MarmaladeFly::LaunchCor() {
  const Vec3 p0 = transform().position();
  // The first phase moves against startDirection: with the default (0, -0.6, 0) the piece rises by
  // 0.6.
  const Vec3 p1{p0.x - startDirection.x, p0.y - startDirection.y, p0.z - startDirection.z};
  const engine::Vec2 pivot = Controller() ? Controller()->BonusFieldPivot() : engine::Vec2{};
  const engine::Vec2 drift = engine::Random::Shared().InsideUnitCircle();
  // The random point lies in the unit circle, so the drift ends at most 3 units from the field's
  // pivot.
  const Vec3 p2{pivot.x + drift.x * 3, pivot.y + drift.y * 3, p1.z};
  const Vec3 s0 = transform().localScale;
  // Growth is measured from the rest scale and not from the present one, so a relaunch in
  // mid-flight does not enlarge the piece further.
  const Vec3 s1{scale.x * 1.5f, scale.y * 1.5f, scale.z};
  const float duration = std::max(animationTime, 0.01f);
  const double start = Now(*this);
  for (;;) {
    const float e = static_cast<float>(Now(*this) - start);
    // a runs through the first phase and b through the second, each lasting `duration`. With 1.5
    // s, at 2.25 s a is 1 and b is 0.5: the piece has its full size and has made one turn, and is
    // halfway from p1 to p2.
    const float a = std::clamp(e / duration, 0.0f, 1.0f);
    const float b = std::clamp((e - duration) / duration, 0.0f, 1.0f);
    transform().SetPosition(e < duration ? Lerp(p0, p1, a) : Lerp(p1, p2, b));
    transform().localScale = Lerp(s0, s1, a);
    transform().localRotation = engine::Quat::Euler(0, 0, 360.0f * a);
    if (b >= 1) break;
    co_await engine::NextFrame{};
  }
  // The piece may have been switched off during the flight; a hidden piece must not claim a
  // target.
  if (IsActive(gameObject())) co_await FindTargetLoop();
}

engine::Task MarmaladeFly::FindTargetLoop() {
  for (;;) {
    // The pause follows each search, successful or not, so the target may already be lost when it
    // ends; the condition is then tested again before the approach begins.
    while (!TargetItem()) {
      FindTarget();
      co_await engine::Seconds(kSearchStep);
    }
    const Vec3 from = transform().position();
    const Vec3 s0 = transform().localScale;
    const double start = Now(*this);
    bool lost = false;
    for (;;) {
      const float t = std::clamp(static_cast<float>(Now(*this) - start) / kApproachTime, 0.f, 1.f);
      // This check has to precede the use of TargetItem below: when it returns false, the target
      // is non-null and its scene object is active.
      if (CheckTargetUpdate(t)) {
        lost = true;
        break;
      }
      const engine::SceneObject* goal = TargetItem()->GetSceneObject();
      // The goal's position is read again every frame while `from` stays fixed, so the path bends
      // towards a moving target and still ends exactly on it at t = 1.
      transform().SetPosition(Lerp(from, goal->transform().position(), BackInOut(t)));
      transform().localScale = Lerp(s0, {1.2f, 1.2f, 0}, t);
      if (t >= 1) break;
      co_await engine::NextFrame{};
    }
    // The next round takes its start position, scale and time afresh, so the piece turns to the
    // new target from where it is and has the full approach time again.
    if (lost) continue;
    ReachItem();
    co_return;
  }
}

bool MarmaladeFly::CheckTargetUpdate(float) {
  IMarmaladeTargetable* t = TargetItem();
  const Item* item = t ? t->GetItem() : nullptr;
  // A target whose GetItem gives null has no destroying state to test, so it is dropped only when
  // its scene object is inactive.
  if (t && !(item && item->destroying) && IsActive(t->GetSceneObject())) return false;
  // The abandoned target keeps its claim until it is used again.
  SetTargetItem(nullptr);
  return true;
}

bool MarmaladeFly::ArgItems(const Item* item) {
  return item && item->Explodable() && !item->needFall && !item->falling && !item->destroying &&
         !item->justCreatedItem;
}

std::vector<IMarmaladeTargetable*> MarmaladeFly::MarmaladeCondition(
    const std::vector<IMarmaladeTargetable*>& candidates, const engine::SceneObject* piece,
    const Item* marmalade) {
  std::vector<IMarmaladeTargetable*> out;
  for (IMarmaladeTargetable* c : candidates) {
    if (!c) continue;
    const engine::SceneObject* claim = c->GetMarmaladeTarget();
    // A claim by this very piece does not count against the candidate, so it can choose the same
    // target again.
    if (claim && claim != piece) continue;
    if (marmalade && c->GetSceneObject() == marmalade->gameObject()) continue;
    if (const Item* it = c->GetItem(); it && it->destroying) continue;
    out.push_back(c);
  }
  return out;
}

// Tries sources of candidates in order of preference: the goal, lonely items, items ahead of goal
// pieces, obstacles, then live items. Later sources are consulted only while the list is empty,
// except for the jelly rule, which replaces whatever was found before it. Nearest then picks one,
// and the claim is set on it.
void MarmaladeFly::FindTarget() {
  level::LevelState* lm = Controller();
  if (!lm) return;
  const Item* self = thisItem.get();
  const engine::SceneObject* piece = gameObject();
  const std::vector<Square*> squares = lm->BonusFieldSquares();
  std::vector<IMarmaladeTargetable*> candidates;
  auto condition = [&](std::vector<IMarmaladeTargetable*> list) {
    return MarmaladeCondition(list, piece, self);
  };

  // The level's first goal: the items on its blocks.
  const level::LevelState::MarmaladeGoal goal = lm->BonusMarmaladeGoal();
  if (goal.exists) {
    // The goal's name is matched against the square types; a name that is none of them leaves the
    // list empty, and the search goes on to the next source.
    if (goal.blockGoal)
      if (const auto kind = level::EnumParse<SquareTypes>(goal.name)) {
        std::vector<IMarmaladeTargetable*> list;
        for (Square* sq : squares)
          if (Item* it = sq ? sq->item.get() : nullptr; it && sq->type == *kind && ArgItems(it))
            list.push_back(it);
        candidates = condition(list);
      }
    if (goal.name == "Marshmello") {
      candidates.clear();
      for (Square* sq : squares) {
        Item* it = sq ? sq->item.get() : nullptr;
        // Fewer than two layers cannot qualify here, and one of the layers must be a BigBlock. The
        // item lying on the square becomes the candidate, not the square.
        if (!it || sq->subSquares.size() < 2) continue;
        const bool big = std::any_of(
            sq->subSquares.begin(), sq->subSquares.end(),
            [](const engine::Ref<Square>& s) { return s && s->type == SquareTypes::BigBlock; });
        if (big) candidates.push_back(it);
      }
    }
  }
  if (candidates.empty())
    for (Item* it : lm->BonusLonelyItems())
      if (ArgItems(it)) candidates.push_back(it);
  // Squares that already are JellyBlock are left out, so a piece carrying jelly heads for a square
  // where it changes something.
  if (setJelly) {
    std::vector<IMarmaladeTargetable*> list;
    for (Square* sq : squares)
      if (Item* it = sq ? sq->item.get() : nullptr; it && sq->type != SquareTypes::NONE &&
                                                    sq->type != SquareTypes::JellyBlock &&
                                                    it->Explodable())
        list.push_back(it);
    candidates = condition(list);
  }
  if (candidates.empty()) {
    // Goal pieces that never match (ingredients): clear the way in front of them.
    std::vector<IMarmaladeTargetable*> list;
    for (Square* sq : squares) {
      Item* it = sq ? sq->item.get() : nullptr;
      if (!it || sq->type == SquareTypes::NONE || it->Combinable || !lm->BonusIsGoalPiece(it))
        continue;
      Square* next = sq->nextSquare.get();
      if (Item* ahead = next ? next->item.get() : nullptr; ahead && ahead->Explodable())
        list.push_back(ahead);
    }
    if (!list.empty()) candidates = condition(list);
  }
  if (candidates.empty()) {
    // Here the squares themselves are candidates, which leads ReachItem into its DestroyBlock
    // branch. A square whose top layer is ChocoSpread is passed over.
    for (Square* sq : squares) {
      if (!sq || !sq->IsObstacle() || !sq->IsHaveDestroybleObstacle()) continue;
      const Square* top = sq->GetSubSquare();
      if (top && top->type == SquareTypes::ChocoSpread) continue;
      candidates.push_back(sq);
    }
    if (candidates.empty()) {
      std::vector<IMarmaladeTargetable*> list;
      for (Item* it : lm->BonusLiveItems())
        if (it && it->Explodable()) list.push_back(it);
      candidates = condition(list);
    }
  }
  // Some sources above add their candidates unfiltered, so claims and destroying items are tested
  // here for all of them. If nothing remains, Nearest gives null and FindTargetLoop searches again
  // after its pause.
  candidates = condition(candidates);

  IMarmaladeTargetable* best = Nearest(candidates, transform().position());
  SetTargetItem(best);
  if (IMarmaladeTargetable* t = TargetItem())
    if (const engine::SceneObject* claim = t->GetMarmaladeTarget(); !claim || claim == piece)
      t->SetMarmaladeTarget(gameObject());
}

IMarmaladeTargetable* MarmaladeFly::Nearest(const std::vector<IMarmaladeTargetable*>& candidates,
                                            Vec3 from) {
  IMarmaladeTargetable* best = nullptr;
  float bestKey = 0;
  for (IMarmaladeTargetable* c : candidates) {
    const engine::SceneObject* obj = c ? c->GetSceneObject() : nullptr;
    if (!obj) continue;
    const Vec3 p = obj->transform().position();
    const float dx = p.x - from.x, dy = p.y - from.y;
    const Item* it = c->GetItem();
    // The kind number is subtracted from the distance: an item of kind 3 at 5 units has key 2 and
    // beats one of kind 0 at 2.5 units. Keys can be negative, so the first candidate is accepted
    // through !best and not by comparing with the initial 0.
    const float key =
        std::sqrt(dx * dx + dy * dy) - (it ? static_cast<float>(it->currentType) : 0.0f);
    if (!best || key < bestKey) {
      best = c;
      bestKey = key;
    }
  }
  return best;
}

// --- arrival ---

void MarmaladeFly::ReachItem() {
  IMarmaladeTargetable* t = TargetItem();
  if (t && IsActive(t->GetSceneObject())) {
    // The cast separates the two sorts of target: an item is converted or destroyed, while a
    // square has its block destroyed.
    Item* target = dynamic_cast<Item*>(t);
    if (!target) {
      Square* sq = dynamic_cast<Square*>(t);
      if (sq) {
        sq->DestroyBlock(false);
        if (setJelly) SpreadJelly(sq);
      }
      reachedTarget = true;
      if (callback) callback();
    } else {
      if (setJelly) SpreadJelly(target->square.get());
      reachedTarget = true;
      const level::LevelState* lm = Controller();
      const system::AdditionalSettings* rules = lm ? lm->additionalSettings() : nullptr;
      const bool multicolorByBoost = rules && rules->MulticolorDestroyByBoostAndMarmalade;
      const ItemsTypes kind = target->currentType;
      // Only an item of kind NONE or TimeBomb, or a MULTICOLOR while the level's rule is off,
      // takes on the piece's kind. Any other item is destroyed as it is.
      const bool convert = nextItemType != ItemsTypes::NONE &&
                           (kind == ItemsTypes::NONE || kind == ItemsTypes::TimeBomb ||
                            (kind == ItemsTypes::MULTICOLOR && !multicolorByBoost));
      if (convert) {
        // The callback is copied into the lambda, so that the conversion does not depend on this
        // piece, which is hidden at the end of this method.
        std::function<void()> cb = callback;
        target->SetNextType(nextItemType);
        target->ChangeType(
            [cb](Item* made) {
              if (cb) cb();
              if (made) made->DestroyItem(false, true, nullptr, false);
            },
            false, true);
        target->DestroyItem(false, true, nullptr, false);
      } else {
        if (callback) callback();
        target->DestroyItem(true, true, thisItem.get(), false);
      }
    }
  }
  DestroyMarmalade();
}

void MarmaladeFly::DestroyMarmalade() {
  if (!explosionTemplate.empty())
    if (const engine::SceneObject* templ = engine::Resources::LoadTemplate(explosionTemplate)) {
      engine::World* world = gameObject()->world();
      engine::SceneObject* hit = world->Instantiate(templ);
      // The position must be read before Hide, since OnDisable moves the piece back to its rest
      // position.
      hit->transform().SetPosition(transform().position());
      world->Destroy(hit, 0.6f);
    }
  FindMatches();
  Hide();
}

engine::Status MarmaladeFly::Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) {
  level::TemplateFields f(json, {"explosionTemplate", "particles", "startDirection",
                                 "animationTime", "priority", "originSortingOrder"});
  const engine::JsonReader& r = f.r();
  if (r.Get("explosionTemplate", explosionTemplate) && !explosionTemplate.empty())
    if (engine::Status st = engine::Resources::CheckPath(explosionTemplate); !st)
      f.Error("explosionTemplate", st.error());
  if (r.Has("particles")) ctx.RefObject(json["particles"], particles);
  r.Get("startDirection", startDirection);
  // Zero or less is reported as a template error; LaunchCor also keeps the divisor at 0.01 or more
  // for values set from code.
  if (r.Get("animationTime", animationTime) && animationTime <= 0)
    f.Error("animationTime", "a flight phase must last longer than 0 s");
  r.Get("priority", priority);
  r.Get("originSortingOrder", originSortingOrder);
  return f.Finish();
}

}  // namespace gumdrop::items
