// Square: the fall rules, what lies above a square in its sequence and what falls out of it.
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

// --- fall support ---

bool Square::CheckFallOut() {
  level::LevelState* lm = level::LevelState::THIS;
  // False, because a stopped level can resume without either square changing, so the item has to
  // ask again.
  if (lm && lm->StopFall()) return false;
  SquareItem* it = ItemOn(this);
  if (!it || !CanGoOut()) return true;
  // A next square that takes nothing keeps the item here, whether or not it stands at its
  // square yet (the walk below would stop at this square): most items at rest end here.
  if (const Square* next = nextSquare.get();
      !next || next->IsNone() || ItemOn(next) || !next->CanGoInto())
    return true;
  Vec3 ip = it->transform().position(), sp = transform().position();
  bool atSquare = std::fabs(ip.x - sp.x) < 0.3f && std::fabs(ip.y - sp.y) < 0.3f;
  // An item still on its way here, 0.3 or more off on either axis, gets this square as its target.
  // As it already occupies the square, the next test returns false, and the item isn't redirected
  // in mid-flight.
  Square* target = atSquare ? GetNextSquareRecursively(this) : this;
  if (!target || !target->CanGoInto() || ItemOn(target)) return false;
  // The target is linked before the old square is emptied, so the item is never without a square.
  // Emptying an entry square also asks for its refill.
  target->SetItem(it);
  if (Square* old = it->BoundSquare()) {
    old->SetItem(nullptr);
    it->BindFor(target, old);
  }
  // A new plain candy has its link moved on, but its fall isn't started from here.
  if (it->IsJustCreated() && it->Kind() == level::ItemsTypes::NONE) return false;
  std::vector<Waypoint> path = it->GenerateWaypoints(target);
  // An item already falling only has its link moved; a second fall must not be started on top of
  // the first.
  if (!it->IsFalling() && it->NeedsFall() && it->FallingID() == 0) {
    if (const system::DebugSettings* dbg = Debug(); dbg && dbg->FallingLog)
      engine::Log::Debug("Falling", it->gameObject()->name + " start fall, target - " + ToString());
    it->SetFalling(true);
    it->StartFallingTo(std::move(path), true, {});
  }
  return false;
}

// Returns the last square the item could reach, or this square itself when the next one is closed
// or occupied.
Square* Square::GetNextSquareRecursively(const Square* originSquare) {
  Square* current = this;
  const IFieldBoard* f = BoardOf(field);
  // A ring of flows (or teleports leading back) has no end; never walk more than the field.
  size_t steps = f ? f->CellCount() + 1 : 64;
  while (steps-- > 0) {
    Square* next = current->nextSquare.get();
    if (!next || next->IsNone() || ItemOn(next) || !next->CanGoInto()) return current;
    float dr = static_cast<float>(next->row - current->row),
          dc = static_cast<float>(next->col - current->col);
    // Distance is counted in cells: a diagonal step is about 1.41 and no jump, while a teleport
    // two rows away is 2 and counts as one.
    bool jump = std::sqrt(dr * dr + dc * dc) >= 2.0f;
    // Order falls towards 0 along the flow. From an origin at 5, a jump to 4 is taken, but a jump
    // to 3 stops the walk before it, so the item first comes to rest at the teleport. A null
    // origin lifts this limit.
    if (jump && originSquare && originSquare->orderInSequence - next->orderInSequence > 1)
      return current;
    current = next;
  }
  return current;
}

items::Item* Square::GetItemAbove() const {
  if (isEnterPoint) return nullptr;
  std::vector<Square*> above;
  for (const auto& s : sequence)
    if (s && s->orderInSequence > orderInSequence) above.push_back(s.get());
  if (above.empty()) {
    Square* prev = GetPreviousSquare(false);
    return ItemPtr(prev);
  }
  // Nearest first: for a square at order 2 the search goes 3, 4, 5, and a hole or obstacle hides
  // whatever lies beyond it.
  std::stable_sort(above.begin(), above.end(), [](const Square* a, const Square* b) {
    return a->orderInSequence < b->orderInSequence;
  });
  for (Square* s : above) {
    if (s->IsNone() || s->IsObstacle()) return nullptr;
    if (items::Item* it = ItemPtr(s)) return it;
  }
  return nullptr;
}

bool Square::IsItemAbove() const {
  // Nothing lies above an entry square within the field. Below, the list's own order matters,
  // since the first hole or obstacle ends the search.
  if (isEnterPoint) return false;
  for (const auto& r : sequenceBeforeThisSquare) {
    Square* s = r.get();
    if (!s) continue;
    if (s->IsNone() || s->IsObstacle()) return false;
    if (ItemOn(s)) return true;
  }
  return false;
}

bool Square::IsHaveItemsAbove() const {
  // Unlike IsItemAbove, this also counts items behind an obstacle or a hole.
  if (isEnterPoint) return false;
  return std::any_of(sequenceBeforeThisSquare.begin(), sequenceBeforeThisSquare.end(),
                     [](const auto& s) { return ItemOn(s.get()) != nullptr; });
}

bool Square::IsHaveSolidAbove() const {
  if (isEnterPoint) return false;
  // When this square's own top layer is undestroyable, any other square above is enough for true;
  // with none above the answer is still false.
  bool ownTopUndestroyable = GetSubSquare()->undestroyable;
  for (const auto& r : sequenceBeforeThisSquare) {
    Square* s = r.get();
    if (!s || s == this) continue;
    const Square* top = s->GetSubSquare();
    if (s->IsNone() || !top->canMoveOut || !top->canMoveIn || ownTopUndestroyable) return true;
  }
  return false;
}

bool Square::IsHaveFallingItemsAbove() const {
  if (isEnterPoint) return false;
  return std::any_of(sequenceBeforeThisSquare.begin(), sequenceBeforeThisSquare.end(),
                     [](const auto& s) {
                       // Counts items at rest: neither falling now nor due to fall.
                       const SquareItem* it = ItemOn(s.get());
                       return it && !it->IsFalling() && !it->NeedsFall();
                     });
}

bool Square::AnyFallingItemsInSeq(int color) const {
  // A negative colour matches every falling item. The whole sequence is searched, including
  // squares further down the flow.
  return std::any_of(sequence.begin(), sequence.end(), [color](const auto& s) {
    const SquareItem* it = ItemOn(s.get());
    return it && it->IsFalling() && (color < 0 || it->color() == color);
  });
}

bool Square::AnyFallingItemsAround(int color) const {
  // Each neighbour answers for its entire sequence, so a falling item far from this square can
  // make this true.
  for (Square* n : GetAllNeghborsCross())
    if (n->AnyFallingItemsInSeq(color)) return true;
  return false;
}

}  // namespace gumdrop::blocks
