/*
 * Holds the behaviour of a cell and of the layers lying on it: reading settings from a template,
 * telling whether items may enter or leave, finding neighbours along the flow and linking the
 * item. Movement questions go to the last live entry of `subSquares`, or to the cell itself when
 * there is none, so one layer decides for the whole stack. Neighbours come from the field through
 * BoardOf, and teleport links take precedence over directions. SetItem changes the item link, then
 * the draw order, and may start a task on an entry cell left empty.
 */
#include "blocks/Square.h"
#include "blocks/SquareHelpers.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"
#include "system/DebugSettings.h"

namespace gumdrop::blocks {

using engine::SceneObject;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;
using level::SquareTypes;
using namespace square_parts;

namespace {

// Reads a resource path field, refusing paths that could leave the data folder. The path is
// loaded when first needed; one that leads to no file is reported now, where the template is
// read (and by the asset checker), rather than when a field is built.
void ReadPath(const engine::JsonReader& r, const char* key, std::string& out, bool sprite) {
  // A refused path becomes a load error and leaves `out` unchanged; a path that merely leads to no
  // file is logged and still stored.
  std::string p;
  if (!r.Has(key) || !r.Get(key, p)) return;
  if (engine::Status st = engine::Resources::CheckPath(p); !st) {
    r.ErrorAt(key, st.error());
    return;
  }
  out = p;
  bool found = sprite ? static_cast<bool>(engine::Resources::Locate(p, {".svg", ".png"}))
                      : static_cast<bool>(engine::Resources::Locate(p, {".json"}));
  if (!found)
    engine::Log::Error("Resources", std::string(key) + ": \"" + p + "\" names no " +
                                        (sprite ? "sprite" : "object template") +
                                        " in the data folder");
}

}  // namespace

Waypoint::Waypoint(Vec3 position, Square* sq)
    : destPosition(position), square(sq), instant(sq && sq->teleportOrigin) {}

// --- authored fields ---

engine::Status Square::Load(const nlohmann::json& json, engine::TemplateLoadContext&) {
  // Field errors gather here, so reading goes on past a bad field and one failed load can report
  // several problems at once.
  std::vector<std::string> errors;
  engine::JsonReader r(json, "", &errors);
  if (!r.ExpectObject()) {
    return engine::Status::Fail("expected an object");
  }
  // "type" names the component class in a template, so the block kind is stored as "kind".
  r.GetEnum("kind", type, [](int32_t v) { return level::EnumIsValid<SquareTypes>(v); });
  r.Get("score", score);
  r.Get("canMoveIn", canMoveIn);
  r.Get("canMoveOut", canMoveOut);
  r.Get("undestroyable", undestroyable);
  r.Get("cannotBeDestroy", cannotBeDestroy);
  r.Get("aboveItem", aboveItem);
  r.Get("direction", direction);
  if (r.Has("sizeInSquares")) {
    engine::JsonReader s = r.Child("sizeInSquares");
    int32_t w = 0, h = 0;
    // The size is tested before the elements are read, and `sizeInSquares` is assigned only when
    // both numbers pass, so an error keeps its earlier value.
    if (!s.IsArray() || s.Size() != 2 || !s.Element(0).As(w) || !s.Element(1).As(h))
      r.ErrorAt("sizeInSquares", "expected [columns, rows]");
    else if (w < 1 || h < 1 || w > 9 || h > 9)
      r.ErrorAt("sizeInSquares", "each side must be 1 to 9 cells");
    else
      sizeInSquares = {w, h};
  }
  ReadPath(r, "mask", mask, false);
  ReadPath(r, "teleportEffect", teleportEffect, false);
  ReadPath(r, "separatorSprite", separatorSprite, true);
  ReadPath(r, "borderSprite", borderSprite, true);
  ReadPath(r, "arrowTemplate", arrowTemplate, false);
  if (errors.empty()) return engine::Status::Ok();
  std::string error;
  for (const std::string& e : errors) {
    if (!error.empty()) error += "; ";
    // A message that starts with a bare separator loses it: ": expected x" is reported as
    // "expected x".
    error += e.rfind(": ", 0) == 0 ? e.substr(2) : e;
  }
  return engine::Status::Fail(error);
}

// --- layer and movement queries ---

Square* Square::GetSubSquare() {
  // Searched from the end and past dead handles, so the last live layer counts as the top one; a
  // cell without layers answers for itself.
  for (auto it = subSquares.rbegin(); it != subSquares.rend(); ++it)
    if (Square* s = it->get()) return s;
  return this;
}

const Square* Square::GetSubSquare() const {
  return const_cast<Square*>(this)->GetSubSquare();
}

// Looks from the opposite end to GetSubSquare and gives null, not the cell, when no layer is
// alive. The layer's `aboveItem` flag plays no part in the choice.
Square* Square::GetDeepestSubSquareAboveItem() const {
  for (const auto& s : subSquares)
    if (s) return s.get();
  return nullptr;
}

// Only the top layer's flags count: a closed layer beneath an open one does not stop an item, and
// the cell's own flags matter only when it has no layers.
bool Square::CanGoInto() const {
  const Square* top = GetSubSquare();
  return top->canMoveIn && !top->undestroyable;
}

bool Square::CanGoOut() const {
  const Square* top = GetSubSquare();
  return top->canMoveOut && !top->undestroyable;
}

// One closed way is enough: a cell that items may enter but not leave is an obstacle too.
bool Square::IsObstacle() const {
  return !CanGoInto() || !CanGoOut() || IsUndestroyable();
}

bool Square::IsFree() const {
  return !IsNone() && !IsObstacle();
}

bool Square::IsUndestroyable() const {
  return GetSubSquare()->undestroyable;
}

// An undestroyable top layer gives false here even though it blocks entry, so this is narrower
// than !CanGoInto().
bool Square::IsHaveDestroybleObstacle() const {
  const Square* top = GetSubSquare();
  return !top->undestroyable && !top->canMoveIn;
}

// Weaker than IsFree: a cell under a destroyable layer that lets nothing in is available but not
// free.
bool Square::IsAvailable() const {
  return !IsNone() && !IsUndestroyable();
}

// Checks the layers only; the cell's own `type` is not compared.
bool Square::IsTypeExist(SquareTypes t) const {
  return std::any_of(subSquares.begin(), subSquares.end(),
                     [t](const auto& s) { return s && s->type == t; });
}

const engine::Sprite* Square::GetSprite() {
  // Dead handles are removed from the list here, so positions or iterators into `subSquares` taken
  // before this call may no longer hold.
  subSquares.erase(
      std::remove_if(subSquares.begin(), subSquares.end(), [](const auto& s) { return !s; }),
      subSquares.end());
  SpriteRenderer* r = GetSpriteRenderer();
  return r ? r->sprite : nullptr;
}

SpriteRenderer* Square::GetSpriteRenderer() const {
  return OwnRenderer(GetSubSquare());
}

std::vector<SpriteRenderer*> Square::GetSpriteRenderers() const {
  if (!gameObject()) return {};
  return gameObject()->GetComponentsInChildren<SpriteRenderer>(false);
}

IFieldBoard* Square::GetField() const {
  return BoardOf(field);
}
SceneObject* Square::GetMarmaladeTarget() const {
  return marmaladeTarget.get();
}
void Square::SetMarmaladeTarget(SceneObject* target) {
  marmaladeTarget = target;
}
items::Item* Square::GetItem() const {
  return ItemPtr(this);
}

// --- neighbours ---

bool Square::SameDirection(Vec2 a, Vec2 b) {
  // The limit applies to the squared length, so vectors less than about 0.00001 apart count as
  // equal.
  return (a - b).SqrLength() < 1e-10f;
}

bool Square::IsDirectionRestricted(Vec2 dir) const {
  return std::any_of(directionRestriction.begin(), directionRestriction.end(),
                     [dir](Vec2 v) { return SameDirection(v, dir); });
}

// Rows grow downwards: from column 3, row 2 the bottom neighbour is row 3 and the top one row 1.
// `restriction` names the side being crossed; if this cell has it closed, the result is null
// without asking the field, as it is when the field is gone.
Square* Square::Neighbor(int dc, int dr, Vec2 restriction, bool considerRestrictions,
                         bool safe) const {
  if (considerRestrictions && IsDirectionRestricted(restriction)) return nullptr;
  IFieldBoard* f = BoardOf(field);
  return f ? f->GetSquare(col + dc, row + dr, safe) : nullptr;
}

Square* Square::GetNeighborBottom(bool c, bool safe) const {
  return Neighbor(0, 1, Vec2::Down(), c, safe);
}
Square* Square::GetNeighborTop(bool c, bool safe) const {
  return Neighbor(0, -1, Vec2::Up(), c, safe);
}
Square* Square::GetNeighborLeft(bool c, bool safe) const {
  return Neighbor(-1, 0, Vec2::Left(), c, safe);
}
Square* Square::GetNeighborRight(bool c, bool safe) const {
  return Neighbor(1, 0, Vec2::Right(), c, safe);
}

std::vector<Square*> Square::GetAllNeghborsCross() const {
  std::vector<Square*> out;
  for (Square* n : {GetNeighborBottom(), GetNeighborTop(), GetNeighborLeft(), GetNeighborRight()})
    if (n && !n->IsNone()) out.push_back(n);
  return out;
}

// Keeps neighbours for which IsNone holds, unlike GetAllNeghborsCross, so callers must test for
// them.
std::vector<Square*> Square::GetVerticalNeghbors() const {
  std::vector<Square*> out;
  for (Square* n : {GetNeighborBottom(), GetNeighborTop()})
    if (n) out.push_back(n);
  return out;
}

// A direction that matches none of the four, such as zero or a diagonal, also gives Up.
Vec2 Square::GetReverseDirection() const {
  if (SameDirection(direction, Vec2::Down())) return Vec2::Up();
  if (SameDirection(direction, Vec2::Up())) return Vec2::Down();
  if (SameDirection(direction, Vec2::Left())) return Vec2::Right();
  if (SameDirection(direction, Vec2::Right())) return Vec2::Left();
  return Vec2::Up();
}

Square* Square::GetNextSquare(bool safe) const {
  // The teleport exit wins over the direction and ignores closed sides; once the destination is
  // gone, the cell flows by its direction again.
  if (teleportDestination) return teleportDestination.get();
  if (SameDirection(direction, Vec2::Down())) return GetNeighborBottom(true, safe);
  if (SameDirection(direction, Vec2::Up())) return GetNeighborTop(true, safe);
  if (SameDirection(direction, Vec2::Left())) return GetNeighborLeft(true, safe);
  if (SameDirection(direction, Vec2::Right())) return GetNeighborRight(true, safe);
  return nullptr;
}

Square* Square::GetPreviousSquare(bool safe) const {
  if (teleportOrigin) return teleportOrigin.get();
  // A neighbour comes before this cell when its own direction points here, so the one below must
  // flow up. The first match in the order bottom, top, left, right wins. With `safe`, clamping at
  // the edge can return this very cell, hence the n != this test.
  if (Square* n = GetNeighborBottom(true, safe);
      n && n != this && SameDirection(n->direction, Vec2::Up()))
    return n;
  if (Square* n = GetNeighborTop(true, safe);
      n && n != this && SameDirection(n->direction, Vec2::Down()))
    return n;
  if (Square* n = GetNeighborLeft(true, safe);
      n && n != this && SameDirection(n->direction, Vec2::Right()))
    return n;
  if (Square* n = GetNeighborRight(true, safe);
      n && n != this && SameDirection(n->direction, Vec2::Left()))
    return n;
  return nullptr;
}

// Collects the connected row of cells that share this cell's direction into one group. With a
// downward flow and three such cells side by side, a call on any of them gathers all three, and
// later calls on the other two add nothing. Without a `group` a new one is opened, unless
// `forPair` is set, when the call does nothing.
void Square::GetGroupsSquare(std::vector<std::vector<Square*>>& groups, std::vector<Square*>* group,
                             bool forPair) {
  auto grouped = [&](const Square* s) {
    if (group && std::find(group->begin(), group->end(), s) != group->end()) return true;
    for (const auto& g : groups)
      if (std::find(g.begin(), g.end(), s) != g.end()) return true;
    return false;
  };
  if (IsNone() || grouped(this)) return;
  if (!group) {
    if (forPair) return;
    groups.emplace_back();
    // The pointer into `groups` stays valid because nothing more is added to the outer list during
    // this call.
    group = &groups.back();
  }
  // Grow the row across the flow: left and right of a vertical flow, above and below a
  // horizontal one, through cells of the same direction.
  bool vertical = std::fabs(direction.y) >= std::fabs(direction.x);
  std::vector<Square*> open{this};
  group->push_back(this);
  while (!open.empty()) {
    Square* s = open.back();
    open.pop_back();
    Square* a = vertical ? s->GetNeighborLeft() : s->GetNeighborTop();
    Square* b = vertical ? s->GetNeighborRight() : s->GetNeighborBottom();
    for (Square* n : {a, b})
      if (n && !n->IsNone() && SameDirection(n->direction, direction) && !grouped(n)) {
        // Added to the group before its own neighbours are looked at, so `grouped` rejects it from
        // then on and the loop ends.
        group->push_back(n);
        open.push_back(n);
      }
  }
}

// --- item link ---

void Square::SetItem(SquareItem* value) {
  const system::DebugSettings* dbg = Debug();
  if (dbg && dbg->FallingLog) {
    if (value)
      engine::Log::Debug("Falling",
                         value->gameObject()->name + " set square " + gameObject()->name);
    else if (const SquareItem* old = ItemOn(this))
      engine::Log::Debug("Falling",
                         old->gameObject()->name + " set square " + gameObject()->name + " empty ");
  }
  // Set after the log, which still reads the old item, and before ApplyItemOrder, which looks the
  // item up through this link.
  item = value ? value->Handle() : nullptr;
  if (value) ApplyItemOrder();
  // An active entry cell left without an item starts the empty-cell check, except while the level
  // is being regenerated.
  if (!ItemOn(this) && gameObject() && gameObject()->activeInHierarchy() && isEnterPoint &&
      level::LevelState::GetGameStatus() != level::GameState::RegenLevel)
    StartTask(CheckNullItem());
}

// Orders are only ever raised: a renderer already above the limit keeps its place, and an item
// does not drop back when it leaves the cell.
void Square::ApplyItemOrder() {
  // Layers marked aboveItem are drawn over the item, the item over the cell and its other layers.
  if (SquareItem* it = ItemOn(this); it && it->gameObject())
    for (SpriteRenderer* r : it->gameObject()->GetComponentsInChildren<SpriteRenderer>())
      r->sortingOrder = std::max(r->sortingOrder, kItemOrder);
  for (const auto& l : subSquares)
    if (l && l->aboveItem)
      for (SpriteRenderer* r : l->gameObject()->GetComponentsInChildren<SpriteRenderer>())
        r->sortingOrder = std::max(r->sortingOrder, kAboveItemOrder);
}

void Square::Start() {
  FirstFrameSetup();
}

void Square::OnDestroy() {
  // The level-loaded event outlives the field; a gone spiral cell leaves it.
  if (spiralToken_) level::LevelState::OnLevelLoaded.Unsubscribe(spiralToken_);
  // Zero means not subscribed, so the token cannot be used for a second unsubscribe.
  spiralToken_ = 0;
}

// The column comes first: column 3, row 5 begins "Square_3_5", followed by the type name in
// brackets.
std::string Square::ToString() const {
  return "Square_" + std::to_string(col) + "_" + std::to_string(row) + " (" +
         std::string(level::EnumName(type)) + ")";
}

}  // namespace gumdrop::blocks
