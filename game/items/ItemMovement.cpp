// How items move: the swap the player makes by dragging an item onto a neighbour (and its
// taking back when it makes nothing), and the fall of items into emptied squares — straight
// along their square sequence, diagonally past obstacles, and through teleports.
//
// An item's `square` always names where it is going, never the square it is crossing: a square
// is given its item as soon as the item is bound for it, so two items never aim at one square.
#include <algorithm>
#include <array>
#include <cmath>

#include "blocks/IField.h"
#include "blocks/Square.h"
#include "blocks/TeleportDirector.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/Collider2D.h"
#include "gumdrop/engine/Layers.h"
#include "gumdrop/engine/Physics2D.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/World.h"
#include "items/DestroyingPipeline.h"
#include "items/GameBlocker.h"
#include "items/IItemGroup.h"
#include "items/Item.h"
#include "items/WaitWhileDestroyPipeline.h"
#include "level/GoalReports.h"
#include "level/LevelData.h"
#include "level/LevelState.h"
#include "system/WaitForSecCustom.h"

namespace gumdrop::items {

using blocks::Square;
using engine::Vec2;
using engine::Vec3;
using level::GameState;
using level::ItemsTypes;

namespace {

constexpr float kRestZ = 0.2f;      // an item at rest stands this much towards the viewer
constexpr float kSwapZ = 0.3f;      // the dragged item is drawn above its partner
constexpr float kSwapSpeed = 5.0f;  // a slide of one square takes 1/5 s
constexpr float kFallSpeedFactor = 2.0f;

level::LevelState* Controller() {
  return level::LevelState::THIS;
}

double Now(const engine::Component& c) {
  const engine::World* w = c.gameObject() ? c.gameObject()->world() : nullptr;
  return w ? w->clock.time : 0.0;
}

Vec3 RestAt(const Square* sq) {
  Vec3 p = sq->transform().position();
  return {p.x, p.y, p.z - kRestZ};
}

bool StopFall() {
  const level::LevelState* lm = Controller();
  return lm && lm->StopFall();
}

bool IsKind1To5(ItemsTypes t) {
  const int k = static_cast<int>(t);
  return k >= 1 && k <= 5;
}

Vec3 Lerp3(Vec3 a, Vec3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

float Dist2D(Vec3 a, Vec3 b) {
  return Vec2::Distance(a.xy(), b.xy());
}

Vec2 Normalized(Vec2 v) {
  const float len = v.Length();
  return len < 1e-5f ? Vec2{} : v / len;
}

}  // namespace

// --- swapping ---

std::pair<Item*, Item*> Item::SwitchDirection(Vec3 delta) {
  deltaPos = delta;
  if (Vec2(delta.x, delta.y).Length() <= 0.1f) return {nullptr, nullptr};
  level::LevelState* lm = Controller();
  if (lm) lm->SetDragBlocked(true);
  switchItem = nullptr;
  if (std::fabs(delta.x) > std::fabs(delta.y)) {
    if (delta.x > 0) switchDirection.x = 1;
    if (delta.x < 0) switchDirection.x = -1;
  } else if (std::fabs(delta.x) < std::fabs(delta.y)) {
    if (delta.y > 0) switchDirection.y = 1;
    if (delta.y < 0) switchDirection.y = -1;
  }
  // The delta is previous minus current, so +x means the finger went left.
  Square* sq = square.get();
  Square* n = nullptr;
  if (sq) {
    if (switchDirection.x > 0)
      n = sq->GetNeighborLeft();
    else if (switchDirection.x < 0)
      n = sq->GetNeighborRight();
    else if (switchDirection.y > 0)
      n = sq->GetNeighborBottom();
    else if (switchDirection.y < 0)
      n = sq->GetNeighborTop();
  }
  neighborSquare = n;
  switchItem = n ? n->item.get() : nullptr;
  if (switchItem && n->GetSubSquare()->CanGoOut() && lm)
    lm->StartTask(Switching());
  else
    ResetDrag();
  return {this, switchItem.get()};
}

void Item::ResetDrag() {
  dragThis = false;
  usedItem = nullptr;
  usedItemSecond = nullptr;
  if (Square* sq = square.get()) transform().SetPosition(RestAt(sq));
  switchDirection = {};
  Item* partner = switchItem.get();
  Square* n = neighborSquare.get();
  if (partner && n) {
    partner->transform().SetPosition(RestAt(n));
    neighborSquare = nullptr;
  }
  switchItem = nullptr;
  if (level::LevelState* lm = Controller()) lm->SetDragBlocked(false);
}

bool Item::ContainsBoth(ItemsTypes t1, ItemsTypes t2) const {
  const Item* other = switchItem.get();
  if (!other) return false;
  return (currentType == t1 && other->currentType == t2) ||
         (currentType == t2 && other->currentType == t1);
}

bool Item::NotContainsBoth(ItemsTypes t1, ItemsTypes t2) const {
  const Item* other = switchItem.get();
  return currentType != t1 && (!other || other->currentType != t2);
}

bool Item::IsSwitchBonus() const {
  const Item* other = switchItem.get();
  if (!other) return false;
  const ItemsTypes a = currentType, b = other->currentType;
  if (a == ItemsTypes::MULTICOLOR || b == ItemsTypes::MULTICOLOR) {
    if (Combinable || other->Combinable) return true;
    if (a == ItemsTypes::MULTICOLOR && b == ItemsTypes::MULTICOLOR) return true;
    if (b == ItemsTypes::MULTICOLOR && a == ItemsTypes::NONE) return false;
  } else if (a == ItemsTypes::NONE) {
    return false;
  }
  if (a == ItemsTypes::INGREDIENT || b == ItemsTypes::INGREDIENT || b == ItemsTypes::NONE)
    return false;
  return Combinable && other->Combinable;
}

engine::Task Item::Switching() {
  level::LevelState* lm = Controller();
  const bool noDirection = switchDirection.x == 0 && switchDirection.y == 0;
  if (noDirection || !neighborSquare || !switchItem || !square || !lm) {
    if (noDirection && !neighborSquare) ResetDrag();
    co_return;
  }
  engine::Ref<Item> self(this);
  engine::Ref<Item> partner = switchItem;
  const engine::Ref<Square> backupSquares[2] = {square, neighborSquare};
  bool backMove = false;

  // The swap is logical at once: both squares know their new items before the slide starts.
  backupSquares[1]->SetItem(this);
  backupSquares[0]->SetItem(partner.get());
  partner->square = backupSquares[0];
  square = backupSquares[1];
  std::vector<ItemGroupPtr> combines2 = GetMatchesAround();
  if (Item* onFirst = backupSquares[0]->item.get()) {
    std::vector<ItemGroupPtr> more = onFirst->GetMatchesAround();
    combines2.insert(combines2.end(), more.begin(), more.end());
  }

  const bool anyMulticolor = !NotContainsBoth(ItemsTypes::MULTICOLOR, ItemsTypes::MULTICOLOR);
  const bool onlyDraggedMoves =
      currentType == ItemsTypes::MULTICOLOR || partner->currentType == ItemsTypes::MULTICOLOR;
  const Vec3 startPos = transform().position();
  const Vec3 partnerStart = RestAt(backupSquares[1].get());
  const Vec3 draggedEnd = [&] {
    Vec3 p = backupSquares[1]->transform().position();
    return Vec3{p.x, p.y, p.z - kSwapZ};
  }();
  double startTime = Now(*lm);
  float distCovered = 0;
  for (;;) {
    distCovered = static_cast<float>(Now(*lm) - startTime) * kSwapSpeed;
    const float t = std::clamp(distCovered, 0.0f, 1.0f);
    if (!self || !partner) co_return;
    transform().SetPosition(Lerp3(startPos, draggedEnd, t));
    if (!onlyDraggedMoves) partner->transform().SetPosition(Lerp3(partnerStart, startPos, t));
    if (distCovered >= 1) break;
    co_await engine::FixedStep{};
  }

  const bool matched = !combines2.empty();
  const level::BoostType boost = lm->ActivatedBoostType();
  bool valid = matched || IsSwitchBonus() || boost == level::BoostType::FreeMove || anyMulticolor;
  if (ContainsBoth(ItemsTypes::MULTICOLOR, ItemsTypes::INGREDIENT)) valid = false;
  if (ContainsBoth(ItemsTypes::MULTICOLOR, ItemsTypes::SPIRAL)) valid = false;
  if (currentType == ItemsTypes::TimeBomb && partner->currentType == ItemsTypes::TimeBomb &&
      !matched)
    valid = false;
  if (!matched && (IsKind1To5(currentType) || IsKind1To5(partner->currentType)) &&
      (!CombinableWithBonus || !partner->CombinableWithBonus))
    valid = false;

  if (!valid) {
    backupSquares[0]->SetItem(this);
    backupSquares[1]->SetItem(partner.get());
    square = backupSquares[0];
    partner->square = backupSquares[1];
    backMove = true;
    ++lm->wrongMatchSounds;  // the "wrongMatch" sound: counted, no clip plays
    startTime = Now(*lm);
    for (;;) {
      distCovered = static_cast<float>(Now(*lm) - startTime) * kSwapSpeed;
      const float t = std::clamp(distCovered, 0.0f, 1.0f);
      if (!self || !partner) co_return;
      transform().SetPosition(Lerp3(draggedEnd, startPos, t));
      partner->transform().SetPosition(Lerp3(startPos, partnerStart, t));
      if (distCovered >= 1) break;
      co_await engine::FixedStep{};
    }
    (void)backMove;
    ResetDrag();
    co_return;
  }

  if (boost != level::BoostType::FreeMove) {
    if (lm->levelData && lm->levelData->limitType == level::LIMIT::MOVES) lm->levelData->limit -= 1;
    lm->moveID += 1;
  } else {
    lm->SetActivatedBoost(nullptr);  // the free move is used up and not counted
  }
  lm->lastDraggedItem = this;
  lm->lastSwitchedItem = partner;
  BonusesAnimation(this, partner.get());
  co_await engine::While([] { return StopFall(); });
  if (!self || !partner) co_return;

  Check(this, partner.get());
  // A bonus earned by a swap appears at one of the two swapped items.
  for (const ItemGroupPtr& c : combines2) {
    if (!c || c->NextType() == ItemsTypes::NONE) continue;
    Item* dragged = lm->lastDraggedItem.get();
    Item* switched = lm->lastSwitchedItem.get();
    if (dragged && c->Color() == dragged->color())
      dragged->SetNextType(c->NextType());
    else if (switched && c->Color() == switched->color())
      switched->SetNextType(c->NextType());
  }
  const bool twoBonuses = currentType != ItemsTypes::NONE &&
                          partner->currentType != ItemsTypes::NONE && CombinableWithBonus &&
                          partner->CombinableWithBonus;
  if (!twoBonuses) {
    std::vector<Item*> list;
    for (const ItemGroupPtr& c : combines2)
      if (c)
        for (Item* it : c->Items()) list.push_back(it);
    level::Delays delays;
    delays.after = std::make_shared<system::WaitForSecCustom>();
    items::WaitWhileDestroyPipeline wait(list, delays);
    co_await wait;
    if (level::LevelState* now = Controller()) now->FindMatches();
  }
  // Ingredients resting in the bottom row count for their goals now.
  level::ReportBottom();
  if (self) CheckAndChangeTypes();
}

void Item::BonusesAnimation(Item* item1, Item* item2) {
  if (!item1 || !item2) return;
  if (!item1->Combinable || !item2->Combinable || !item1->CombinableWithBonus ||
      !item2->CombinableWithBonus)
    return;
  const bool multi1 = item1->currentType == ItemsTypes::MULTICOLOR;
  const bool multi2 = item2->currentType == ItemsTypes::MULTICOLOR;
  const bool bothBonus =
      item1->currentType != ItemsTypes::NONE && item2->currentType != ItemsTypes::NONE;
  if (!multi1 && !multi2 && !bothBonus) return;
  if (!multi1 && !multi2) gameObject()->AddComponent<GameBlocker>();
  auto priority = [](const Item* it) {
    const auto* b = it->gameObject()->GetComponent<IBonusShape>();
    return b ? b->BonusPriority() : 100;
  };
  Item* first = priority(item2) < priority(item1) ? item2 : item1;
  if (engine::SpriteRenderer* r = first->GetSpriteRenderer()) r->sortingOrder = 3;
}

void Item::CheckAndChangeTypes() {
  const level::LevelState* lm = Controller();
  if (!lm || lm->gameStatus() != GameState::Playing) return;
  blocks::IFieldBoard* f = blocks::BoardOf(field);
  if (!f) return;
  for (Item* it : f->GetItems(false, {}, true))
    if (it->nextType != ItemsTypes::NONE) it->ChangeType(nullptr, true, true);
}

std::vector<ItemGroupPtr> Item::GetMatchesAround() {
  level::LevelState* lm = Controller();
  return lm ? lm->MatchesAround(*this) : std::vector<ItemGroupPtr>{};
}

// --- falling starts ---

bool Item::CheckSquareBelow() {
  bool rests = false;
  if (!falling)
    if (Square* sq = square.get()) rests = sq->CheckFallOut();
  if (!needFall && !falling) rests = CheckNearEmptySquares() && rests;
  return rests;
}

bool Item::CheckNearEmptySquares() {
  Square* own = square.get();
  blocks::IFieldBoard* f = own ? blocks::BoardOf(own->field) : nullptr;
  if (!own || !f || !own->CanGoOut()) return true;
  if (StopFall()) return false;
  // The diagonal cells along the flow: for a downward flow one row on, first one column
  // right, then one column left; other flows use the same rule turned with them. A square's
  // flow seldom changes, so the two offsets are worked out again only when it does.
  const Vec2 dir = own->direction;
  if (!diagonalsKnown_ || dir.x != diagonalsFor_.x || dir.y != diagonalsFor_.y) {
    const Vec2 down{0, -1};
    float a = 0;
    if (dir.Length() >= 1e-15f) {
      const float c = std::clamp(Vec2::Dot(down, dir) / dir.Length(), -1.0f, 1.0f);
      a = std::acos(c) * 180.0f / 3.14159265f;
    }
    if (dir.y - dir.x < 0) a = std::fmod(360.0f - a, 360.0f);
    auto rotate = [](Vec2 v, float deg) {
      const float r = deg * 3.14159265f / 180.0f;
      return Vec2{std::round(v.x * std::cos(r) - v.y * std::sin(r)),
                  std::round(v.x * std::sin(r) + v.y * std::cos(r))};
    };
    const Vec2 v = rotate({1, 1}, a);
    const Vec2 w = rotate(v, 90);
    // Whole cells (the rotation rounds); a flow that is not a direction gives no cell.
    auto cell = [](Vec2 o, std::array<int, 2>& out) {
      if (!std::isfinite(o.x) || !std::isfinite(o.y) || std::fabs(o.x) > 1e6f ||
          std::fabs(o.y) > 1e6f)
        return false;
      out = {static_cast<int>(o.x), static_cast<int>(o.y)};
      return true;
    };
    diagonalValid_[0] = cell(v, diagonalCells_[0]);
    diagonalValid_[1] = cell(w, diagonalCells_[1]);
    diagonalsFor_ = dir;
    diagonalsKnown_ = true;
  }
  Square* c1 = diagonalValid_[0]
                   ? f->GetSquare(own->col + diagonalCells_[0][0], own->row + diagonalCells_[0][1])
                   : nullptr;
  Square* c2 = diagonalValid_[1]
                   ? f->GetSquare(own->col + diagonalCells_[1][0], own->row + diagonalCells_[1][1])
                   : nullptr;
  // A candidate that takes nothing is passed by CheckNearSquare whatever lies above it; the
  // walks up its sequence are left out for it.
  auto mayTake = [this](const Square* c) {
    return c && !c->IsNone() && c->CanGoInto() && !c->item && !falling;
  };
  diagonalSeen_ = {c1, c2};
  bool found = false;
  bool candidate = false;
  if (mayTake(c1)) {
    candidate = true;
    if (!c1->IsItemAbove() && GetBarrierBefore(c1)) found = CheckNearSquare(false, c1);
  }
  if (mayTake(c2)) {
    candidate = true;
    if (!c2->IsItemAbove() && GetBarrierBefore(c2)) CheckNearSquare(found, c2);
  }
  return !candidate;
}

bool Item::GetBarrierBefore(Square* sq) const {
  if (!sq || sq->sequenceBeforeThisSquare.empty()) return true;
  for (const engine::Ref<Square>& r : sq->sequenceBeforeThisSquare) {
    const Square* s = r.get();
    if (!s) continue;
    if (!s->IsFree()) return true;
    if (s->isEnterPoint) return false;
    if (!s->linkedEnterSquare) return true;
  }
  return false;
}

bool Item::CheckNearSquare(bool found, Square* sq) {
  if (!sq || sq->IsNone() || !sq->CanGoInto() || sq->item || sq->GetItemAbove() || falling)
    return found;
  // An item that can't start its slide now (being destroyed, or a fall still winding up) keeps
  // its square: taken without the slide, the new square would hold it out of play for good.
  if (destroying || fallingID > 0) return found;
  Square* own = square.get();
  if (!own || own->item.get() != this) return false;
  own->SetItem(nullptr);
  previousSquare = own;
  sq->SetItem(this);
  square = sq;
  needFall = true;
  StartFallingSides();
  return true;
}

void Item::StartFallingSides() {
  if (falling || !needFall || destroying || fallingID > 0) return;
  Square* own = square.get();
  if (!own) return;
  std::vector<Waypoint> path;
  path.emplace_back(transform().position(), nullptr);
  path.emplace_back(own->transform().position(), nullptr);
  falling = true;
  StartTask(FallingCor(std::move(path), true, {}));
}

void Item::StartFallingTo(std::vector<Waypoint> waypoints, bool animate,
                          std::function<void()> callback) {
  // The square marks the item `falling` before handing it its path, so the guard against a
  // second fall is the pending flag and the fall counter.
  if (!needFall || fallingID != 0) return;
  lastFallPath = waypoints;
  falling = true;
  StartTask(FallingCor(std::move(waypoints), animate, std::move(callback)));
}

std::vector<Item::Waypoint> Item::GenerateWaypoints(Square* target) const {
  if (!target) return {};
  std::vector<Waypoint> path;
  blocks::IFieldBoard* f = blocks::BoardOf(target->field);
  if (f) {
    path = f->GetWaypoints(previousSquare.get(), target, {});
    if (path.empty() && !target->isEnterPoint && target->enterSquare)
      path = f->GetWaypoints(target->enterSquare.get(), target, {});
  }
  if (path.empty()) {
    path.emplace_back(RestAt(target), nullptr);
    path.emplace_back(RestAt(target), nullptr);
  }
  return path;
}

// --- the fall ---

engine::Task Item::FallingCor(std::vector<Waypoint> waypoints, bool animate,
                              std::function<void()> callback) {
  if (fallingID > 0) co_return;
  fallingID += 1;
  if (level::LevelState* lm = Controller()) lm->FindMatches();
  needFall = false;
  falling = true;
  engine::World& world = *gameObject()->world();
  auto now = [&world] { return world.clock.time; };
  auto restOf = [](Vec3 p) { return Vec3{p.x, p.y, p.z - kRestZ}; };
  Vec3 destPos = waypoints.empty() ? transform().position() : restOf(waypoints.back().destPosition);
  double startTime = now();
  Vec3 startPos = transform().position();
  float distance = waypoints.empty() ? 0 : Dist2D(startPos, waypoints.front().destPosition);
  const float sideFall = kFallSpeedFactor;
  double pauseTime = now();
  bool fallStopped = false;
  co_await engine::While([] { return StopFall(); });

  double startTimeGlobal = now();
  const uint32_t itemMask = engine::Layers::GetMask({"Item"});
  std::array<engine::RaycastHit2D, 2> hits;
  size_t i = 0;
  while (i < waypoints.size()) {
    const Waypoint waypoint = waypoints[i];
    destPos = restOf(waypoint.destPosition);
    startPos = transform().position();
    distance = Dist2D(startPos, destPos);
    if (distance < 0.2f) {
      ++i;
      continue;
    }
    startTime = now();
    float fracJourney = 0;
    // Passing a teleport end plays its effect.
    if (Square* sq = waypoint.square.get(); sq && (sq->teleportDestination || sq->teleportOrigin))
      if (blocks::TeleportDirector* td = sq->teleport.get()) td->TeleportationEffect(this);
    while (fracJourney < 0.9f) {
      if (StopFall()) {
        fallStopped = true;
        pauseTime = now();
        co_await engine::While([] { return StopFall(); });
      }
      if (fallStopped && !StopFall()) {
        // Only this pause's length: adding the running total again would push the item back
        // along the segment after a second pause.
        const double paused = now() - pauseTime;
        fallStopped = false;
        startTime += paused;
        startTimeGlobal += paused;
      }
      const level::LevelState* lm = Controller();
      const float curve =
          lm ? lm->fallingCurve.Evaluate(static_cast<float>(now() - startTimeGlobal)) : 6.0f;
      const float speed = curve * sideFall;

      // Look ahead: an item falling in front of us further down the same flow sets the pace.
      Square* own = square.get();
      const Vec2 d = Normalized((destPos - startPos).xy());
      bool held = false;
      // Only a fall straight towards the own square, along its flow, is held by the item
      // ahead: the ray is cast for such a fall alone.
      if (own && (d.x != 0 || d.y != 0) &&
          Square::SameDirection(d, Normalized((own->transform().position() - startPos).xy())) &&
          Square::SameDirection(d, own->direction)) {
        const Vec2 origin = transform().position().xy() - d * 0.5f;
        const int n = engine::Physics2D::Raycast(world, origin, d, 0.8f, itemMask, hits);
        const Item* ahead = nullptr;
        for (int h = 0; h < n; ++h) {
          engine::Collider2D* c = hits[static_cast<size_t>(h)].collider;
          // A shape of our own object lies no way ahead of us: not worth looking its item up.
          if (!c || c->gameObject() == gameObject()) continue;
          const Item* hit = c->gameObject()->GetComponent<Item>();
          // The ray starts half a square back, so it can also touch the item right behind
          // us: only one lying ahead along the fall counts (else two close items would each
          // wait for the other for ever).
          if (hit && hit != this &&
              Vec2::Dot(hit->transform().position().xy() - transform().position().xy(), d) > 0) {
            ahead = hit;
            break;
          }
        }
        const Square* aheadSq = ahead ? ahead->square.get() : nullptr;
        if (ahead && ahead->falling && aheadSq &&
            Dist2D(aheadSq->transform().position(), transform().position()) >
                Dist2D(own->transform().position(), transform().position()) &&
            Square::SameDirection(aheadSq->direction, own->direction)) {
          startPos = transform().position();
          startTime = startTimeGlobal = now();
          held = true;
        }
      }
      if (!held) {
        fracJourney =
            distance > 0 ? static_cast<float>(now() - startTime) * speed / distance : 1.0f;
        Vec3 p = Lerp3(startPos, destPos, std::clamp(fracJourney, 0.0f, 1.0f));
        p.z = 0;
        transform().SetPosition(p);
      }
      if (fracJourney < 1) co_await engine::EndOfFrame{};
      own = square.get();
      if (!own) break;

      // Out of a teleport: reappear one square before the own square, against the flow.
      if (waypoint.instant && Dist2D(transform().position(), own->transform().position()) > 2.0f) {
        const Vec2 rev = own->GetReverseDirection();
        const blocks::IFieldBoard* board = blocks::BoardOf(field);
        const float h = board ? board->SquareHeight() : 1.2f;
        transform().SetPosition({destPos.x + rev.x * h, destPos.y + rev.y * h, destPos.z});
        SetJustCreatedItem(true);
        falling = false;
        needFall = true;
        fallingID = 0;
        std::vector<Waypoint> next;
        next.emplace_back(own->transform().position(), own);
        StartFallingTo(std::move(next));
        co_return;
      }
      // Past half the way with the next square free: go on one square further without stopping.
      if (fracJourney >= 0.5f) {
        Square* next = own->nextSquare.get();
        if (next && !next->item && next->IsFree() && next->CanGoInto()) {
          SetJustCreatedItem(false);
          own->SetItem(nullptr);
          next->SetItem(this);
          square = next;
          waypoints.emplace_back(next->transform().position(), next);
          distance = Dist2D(startPos, destPos);
        }
      }
    }
    ++i;
  }

  // Arrival.
  SetJustCreatedItem(false);
  if (Square* prev = previousSquare.get(); prev && prev->item.get() == this) prev->SetItem(nullptr);
  if (!waypoints.empty())
    destPos = restOf(waypoints.back().destPosition);
  else if (Square* own = square.get())
    destPos = RestAt(own);
  if (engine::Animator* a = anim.get()) a->SetTrigger("stop");
  if (animate && distance > 0.5f)
    if (level::LevelState* lm = Controller()) ++lm->dropSounds;  // a clip of the "drop" list
  fallingID = 0;
  settleUntil = now() + (Controller() ? Controller()->waitAfterFall : 0.02f) + 0.25;
  StopFallFinished();
  co_await engine::While([this] { return falling; });
  co_await engine::Seconds(Controller() ? Controller()->waitAfterFall : 0.02f);

  CheckSquareBelow();
  if (callback) callback();
  transform().SetPosition(destPos);
  // Sent on to a further square while on the way (the square it fell into emptied its next one
  // for it before it arrived): the fall goes on from here to that square.
  if (needFall && !falling && fallingID == 0 && !destroying && square) {
    StartFallingTo(GenerateWaypoints(square.get()), true, {});
    co_return;
  }
  if (needFall || falling) co_return;  // a new fall has begun
  ResetAnimTransform();
  co_await engine::Seconds(0.2f);

  // Landing: the groups this item now completes, unless a same-coloured neighbour is still on
  // its way (its own landing will find the group whole, if it comes to rest beside this one).
  std::vector<PassingNeighbour> passing;
  if (Square* own = square.get())
    for (Square* n : {own->GetNeighborBottom(), own->GetNeighborTop(), own->GetNeighborLeft(),
                      own->GetNeighborRight()})
      if (Item* ni = n && !n->IsNone() ? n->item.get() : nullptr;
          ni && ni->falling && ni->color() == color())
        passing.push_back({engine::Ref<Item>(ni), ni->poolGeneration, engine::Ref<Square>(n)});
  if (!passing.empty())
    StartTask(CheckAfterPassingNeighbours(std::move(passing), poolGeneration));
  else if (!falling && !destroying)
    DestroyGroupsAround();
  OnStopFall();
  // An ingredient that stops may have reached the bottom row.
  if (currentType == level::ItemsTypes::INGREDIENT) level::ReportBottom();
}

void Item::DestroyGroupsAround() {
  std::vector<ItemGroupPtr> combines = GetMatchesAround();
  std::vector<Item*> all;
  for (const ItemGroupPtr& c : combines) {
    if (!c) continue;
    std::vector<Item*> members = c->Items();
    if (c->NextType() != ItemsTypes::NONE && !members.empty() &&
        members.front()->nextType == ItemsTypes::NONE)
      members.front()->SetNextType(c->NextType());
    all.insert(all.end(), members.begin(), members.end());
  }
  const bool onJelly = square && square->IsTypeExist(level::SquareTypes::JellyBlock);
  std::vector<Square*> squares;
  for (Item* it : all) {
    if (onJelly && it->square) squares.push_back(it->square.get());
    it->DestroyItem(false, true, nullptr, false);
  }
  if (onJelly && !squares.empty() && DestroyingPipeline::checkSquares)
    DestroyingPipeline::checkSquares(squares);
}

engine::Task Item::CheckAfterPassingNeighbours(std::vector<PassingNeighbour> passing, int use) {
  // A neighbour is past for this purpose once it has left the field, gone on beyond the square
  // beside this item, or come to rest there and had its own landing (its settling time is over).
  engine::World& world = *gameObject()->world();
  auto past = [&world](const PassingNeighbour& p) {
    const Item* it = p.item.get();
    return !it || it->poolGeneration != p.use || it->square.get() != p.at.get() ||
           (!it->falling && !it->needFall && it->settleUntil <= world.clock.time);
  };
  auto moved = [this, use] {
    return poolGeneration != use || falling || needFall || destroying || !square ||
           square->item.get() != this;
  };
  co_await engine::Until(
      [&] { return moved() || std::all_of(passing.begin(), passing.end(), past); });
  // Moved on, taken or given back meanwhile: a later landing checks for it.
  if (moved()) co_return;
  // A neighbour that came to rest beside this item may have found the group already; what is
  // being destroyed is no longer part of a group, so this finds only what is still left.
  DestroyGroupsAround();
}

void Item::StopFallFinished() {
  falling = false;
  // Another item took the square while this one was on its way: this one goes, unscored.
  if (const Square* own = square.get(); !own || own->item.get() != this) DestroyBehaviour();
}

// --- the idle nudge ---

void Item::DirectionAnimation(std::function<void()> onDone) {
  if (IsTaskRunning(directionTask_)) StopTask(directionTask_);
  directionTask_ = StartTask(DirectionAnimationCor(std::move(onDone)));
}

engine::Task Item::DirectionAnimationCor(std::function<void()> onDone) {
  engine::Transform& t = transform();
  const Vec3 start = t.localPosition;
  const Square* sq = square.get();
  const Vec2 dir = sq ? sq->direction : Vec2{0, -1};
  const double begin = Now(*this);
  for (;;) {
    level::LevelState* lm = Controller();
    const bool stop =
        !square || falling || needFall || destroying || destroyNext || (lm && lm->DragBlocked());
    if (stop) {
      t.localPosition = start;
      if (onDone) onDone();
      co_return;
    }
    const float e = static_cast<float>(Now(*this) - begin);
    if (e >= 0.5f) break;
    const float k = e < 0.25f ? e / 0.25f : (0.5f - e) / 0.25f;  // out and back
    t.localPosition = {start.x + dir.x * 0.1f * k, start.y + dir.y * 0.1f * k, 0};
    if (e > 0.05f && onDone) onDone();
    co_await engine::FixedStep{};
  }
  t.localPosition = start;
}

}  // namespace gumdrop::items
