// Square: what the field builds with a cell (borders, separators, teleports, the spawner's
// picture, arrows, masks) and the setup of its first frame.
#include "blocks/Square.h"
#include "blocks/SquareHelpers.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "blocks/TeleportDirector.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::blocks {

using engine::SceneObject;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;
using level::SquareTypes;
using namespace square_parts;

// --- field construction ---

void Square::RestrictSide(Vec2 side) {
  // The side is recorded on this cell and, negated, on the cell across it, so the cut holds from
  // both ends: a right-hand restriction here becomes a left-hand one there. The neighbour is
  // looked up with restrictions ignored, because the entry just pushed concerns that very side. At
  // the field's edge there may be no neighbour, and then one entry is enough.
  directionRestriction.push_back(side);
  Square* n = nullptr;
  if (SameDirection(side, Vec2::Left())) n = GetNeighborLeft(false);
  if (SameDirection(side, Vec2::Right())) n = GetNeighborRight(false);
  if (SameDirection(side, Vec2::Up())) n = GetNeighborTop(false);
  if (SameDirection(side, Vec2::Down())) n = GetNeighborBottom(false);
  if (n) n->directionRestriction.push_back(-side);
}

// The sprite sits on a child object, so its offset is in the cell's local units: for the right
// side x is 1.95 * 0.5 = 0.975, which is half a cell from the centre. The caller turns the
// returned object if the side needs it.
SceneObject* Square::AddSideSprite(const std::string& name, const std::string& spritePath,
                                   Vec2 side, int order) {
  SceneObject* obj = gameObject()->world()->CreateObject(name, gameObject());
  // Drawn on the shared edge of the two cells.
  obj->transform().localPosition = {side.x * kCellPitchLocal * 0.5f,
                                    side.y * kCellPitchLocal * 0.5f, -0.05f};
  auto* r = obj->AddComponent<SpriteRenderer>();
  r->spritePath = spritePath;
  r->SetSprite(engine::Resources::LoadSprite(spritePath).get());
  r->sortingOrder = order;
  return obj;
}

void Square::SetBorderDirection() {
  // A cell without a direction has to stop here: the negation of a zero vector is still zero, so
  // two such neighbours would pass for opposite flows.
  if (IsNone() || direction.SqrLength() < 1e-10f) return;
  // Looking right and down is enough, since a cell's left and top edges are the right and bottom
  // edges of its neighbours.
  Square* right = GetNeighborRight(false);
  if (right && !right->IsNone() && SameDirection(right->direction, -direction)) {
    AddSideSprite("Border", borderSprite, Vec2::Right(), kBorderOrder);
    RestrictSide(Vec2::Right());
    return;
  }
  Square* bottom = GetNeighborBottom(false);
  if (bottom && !bottom->IsNone() && SameDirection(bottom->direction, -direction)) {
    SceneObject* b = AddSideSprite("Border", borderSprite, Vec2::Down(), kBorderOrder);
    // The border picture is used unturned on a right-hand edge, so it needs a quarter turn to lie
    // along the bottom one.
    b->transform().localRotation = engine::Quat::Euler(0, 0, 90);
    RestrictSide(Vec2::Down());
  }
}

void Square::SetSeparators() {
  const IFieldBoard* f = BoardOf(field);
  const level::SquareBlocks* cell = f ? f->Description().GetCell(col, row) : nullptr;
  if (!cell) return;
  for (int i = 0; i < 4; ++i) {
    if (!cell->separatorIndexes[static_cast<size_t>(i)]) continue;
    Vec2 side = level::SquareBlocks::GetSeparatorOffsetSimple(i);
    SceneObject* s = AddSideSprite("Separator", separatorSprite, side, kSeparatorOrder);
    if (level::SquareBlocks::IsSeparatorRotated(i))
      s->transform().localRotation = engine::Quat::Euler(0, 0, 90);
    // This also restricts the neighbour, so a separator described on one cell cuts the link from
    // both.
    RestrictSide(side);
  }
}

void Square::SetOutline() {
  if (IsNone() || !border) return;
  struct Side {
    Square* n;
    Vec2 v;
  };
  // Restrictions are ignored here, so a separator between two real cells doesn't make them look
  // like the field's edge.
  const Side sides[] = {{GetNeighborLeft(false), Vec2::Left()},
                        {GetNeighborRight(false), Vec2::Right()},
                        {GetNeighborTop(false), Vec2::Up()},
                        {GetNeighborBottom(false), Vec2::Down()}};
  for (const Side& s : sides) {
    if (s.n && !s.n->IsNone()) continue;
    SceneObject* o = gameObject()->world()->Instantiate(border.get(), gameObject());
    o->transform().localPosition = {s.v.x * kCellPitchLocal * 0.5f, s.v.y * kCellPitchLocal * 0.5f,
                                    -0.05f};
    // The piece is drawn for the top edge; turn it to face its side.
    float angle = std::atan2(s.v.y, s.v.x) * 180.0f / 3.14159265f - 90.0f;
    // Up gives 90 - 90 = 0 and leaves the piece as drawn; right gives -90, left 90 and down -180.
    o->transform().localRotation = engine::Quat::Euler(0, 0, angle);
  }
}

void Square::SetTeleports() {
  // The link is described on the sending cell only, and the receiving end is filled in from here.
  // CreateTeleports reads both ends, so this must have run on every cell before SetDirection runs
  // on any of them.
  if (teleportDestinationCoord == level::SquareBlocks::kNoLink) return;
  const IFieldBoard* f = BoardOf(field);
  Square* dest = f ? f->GetSquare(teleportDestinationCoord.x, teleportDestinationCoord.y) : nullptr;
  if (!dest) {
    engine::Log::Warning("Field", ToString() + ": teleport leads outside the field; ignored");
    return;
  }
  if (dest == this) {
    engine::Log::Warning("Field", ToString() + ": teleport leads to its own square; ignored");
    return;
  }
  // Both ends are written together. If two cells name the same destination, its origin is the one
  // written last.
  teleportDestination = dest;
  dest->teleportOrigin = this;
}

// Examples: down gives -90 + 90 = 0, right 90, up 180 and left 270. A flow down and to the left
// starts as -135 + 90 = -45, and the first loop lifts it to 315.
float Square::DirectionAngle() const {
  // Counter-clockwise from down to the flow, 0 to 360 degrees.
  float a = (std::atan2(direction.y, direction.x) - std::atan2(-1.0f, 0.0f)) * 180.0f / 3.14159265f;
  while (a < 0) a += 360.0f;
  while (a >= 360.0f) a -= 360.0f;
  return a;
}

void Square::SetDirection() {
  // The fall rules read this stored link rather than working it out again, so a later change of
  // direction or teleport has no effect on them until it is set anew.
  nextSquare = GetNextSquare(false);
  CreateTeleports();
  CreateSpawner();
}

void Square::CreateTeleports() {
  if (!teleportDestination && !teleportOrigin) return;
  SceneObject* tpl = engine::Resources::LoadTemplate(teleportEffect);
  if (!tpl) return;
  SceneObject* obj = gameObject()->world()->Instantiate(tpl, gameObject());
  obj->transform().localPosition = {0, 0, -0.1f};
  // A square that both sends and receives counts as an exit. An entrance is turned with the flow
  // and an exit half a turn further: for a downward flow that is 0 and 180 degrees.
  bool enter = teleportDestination && !teleportOrigin;
  obj->transform().localRotation =
      engine::Quat::Euler(0, 0, DirectionAngle() + (enter ? 0.0f : 180.0f));
  if (auto* td = obj->GetComponent<TeleportDirector>()) {
    td->SetTeleport(enter);
    teleport = td;
  }
}

void Square::CreateSpawner() {
  // The second test keeps a repeated call from adding another picture once a Disperser has been
  // found.
  if (!isSpawnerPoint || Spawner) return;
  SceneObject* tpl = engine::Resources::LoadTemplate(spawnerTemplate);
  if (!tpl) return;
  SceneObject* obj = gameObject()->world()->Instantiate(tpl, gameObject());
  // Where the items come in from, just outside the square.
  Vec2 back = GetReverseDirection();
  // The offset is 1.95 * 0.8 = 1.56 local units from the centre, while the cell's edge is at
  // 0.975.
  obj->transform().localPosition = {back.x * kCellPitchLocal * 0.8f,
                                    back.y * kCellPitchLocal * 0.8f, -0.15f};
  SpawnerObject = obj;
  if (auto* d = obj->GetComponent<spawner::Disperser>()) {
    d->SetSpawnRenderer(SpawnerType);
    d->SetRotation(SpawnerType.rotationType);
    Spawner = d;
  }
}

void Square::SetMask() {
  // Only squares where items appear from outside their neighbours need a mask: entry squares and
  // teleport exits.
  if (!isEnterPoint && !teleportOrigin) return;
  SceneObject* tpl = engine::Resources::LoadTemplate(mask);
  const IFieldBoard* f = BoardOf(field);
  if (!tpl || !f) return;
  // Against the flow, where items come in from.
  Vec2 back = GetReverseDirection();
  // This distance is added to a world position, unlike the local offsets used for the other
  // decorations, so the mask is placed first and made a child of the cell afterwards.
  float d = f->SquareHeight() + 3.05f;
  Vec3 p = transform().position();
  SceneObject* obj = gameObject()->world()->Instantiate(
      tpl, {p.x + back.x * d, p.y + back.y * d, p.z}, engine::Quat::Euler(0, 0, DirectionAngle()));
  obj->transform().SetParent(&gameObject()->transform(), true);
}

void Square::CreateArrow(bool enterArrow) {
  SceneObject* tpl = engine::Resources::LoadTemplate(arrowTemplate);
  if (!tpl) return;
  SceneObject* obj = gameObject()->world()->Instantiate(tpl, gameObject());
  // An exit arrow stands past the cell's far side. An entry arrow stands before the near side
  // on the field's edge (or next to a hole), and just inside the cell when another square lies
  // there, so that it never sits on that square.
  Vec2 d = direction.SqrLength() < 1e-10f ? Vec2::Down() : direction;
  // The exit offset is 1.95 * 0.75 = 1.4625 local units along the flow, beyond the edge at 0.975.
  float off = kCellPitchLocal * 0.75f;
  if (enterArrow) {
    const IFieldBoard* f = BoardOf(field);
    // Rows grow downward while y grows upward, hence the minus for the column and the plus for the
    // row. With a downward flow (0, -1) at row 3, the square before is at row 3 - 1 = 2.
    Square* before = f ? f->GetSquare(col - static_cast<int>(std::lround(d.x)),
                                      row + static_cast<int>(std::lround(d.y)))
                       : nullptr;
    off = before && !before->IsNone() ? -kCellPitchLocal * 0.3f : -kCellPitchLocal * 0.75f;
  }
  obj->transform().localPosition = {d.x * off, d.y * off, -0.1f};
  obj->transform().localRotation = engine::Quat::Euler(0, 0, DirectionAngle());
  arrow = obj;
  // Reached only once the arrow template has loaded. Entry squares and both ends of a teleport are
  // left unmarked.
  if (!isEnterPoint && !teleportDestination && !teleportOrigin) bottomRow = true;
}

void Square::FirstFrameSetup() {
  const IFieldBoard* f = BoardOf(field);
  // Both Start and the field may call this, so the flag makes it run once. It is set only after
  // the other tests pass, so a call made before the board is known can be repeated later. Block
  // layers are Squares too, and the ownership test keeps them out.
  if (firstFrameDone_ || !ownsDecorations_ || !f) return;
  firstFrameDone_ = true;
  gameObject()->name = "Square_" + std::to_string(col) + "_" + std::to_string(row);
  level::LevelData* ld = CurrentLevelData();
  bool reachBottom = ld && ld->IsTargetByActionExist(level::CollectingTypes::ReachBottom);
  bool down = SameDirection(direction, Vec2::Down());
  // A plain downward flow needs no arrows unless there is a ReachBottom goal.
  if ((reachBottom || !down) && enterSquare && !IsNone()) {
    const level::SquareBlocks* cell = f->Description().GetCell(col, row);
    bool bottomSeparator = cell && cell->separatorIndexes[level::SquareBlocks::kBottom];
    // The last square of a sequence gets one arrow: an entry arrow if it is also the entry, as in
    // a sequence of one square, otherwise an exit arrow. A bottom separator suppresses it, though
    // an entry whose flow isn't downward still gets its arrow from the second branch.
    if (orderInSequence == 0 && !bottomSeparator)
      CreateArrow(isEnterPoint);
    else if (!down && isEnterPoint)
      CreateArrow(true);
  }
  if (ld && ld->IsTargetByActionExist(level::CollectingTypes::Clear)) {
    // The cell by the picture it shows; each layer by its own, so that a goal picture lying
    // under another layer is known once that layer has gone.
    const std::vector<const engine::Sprite*> goals = ld->GetTargetSprites();
    auto showsGoal = [&goals](const engine::Sprite* shown) {
      std::string mine = SpriteName(shown);
      // Pictures are compared by name, not by pointer. The empty name is refused first, so a cell
      // showing nothing can't match a goal without a name.
      return !mine.empty() && std::any_of(goals.begin(), goals.end(), [&](const engine::Sprite* g) {
        return SpriteName(g) == mine;
      });
    };
    if (showsGoal(GetSprite())) isSquareToClear = true;
    for (const auto& l : subSquares) {
      SpriteRenderer* r = OwnRenderer(l.get());
      if (l && r && showsGoal(r->sprite)) l->isSquareToClear = true;
    }
  }
}

}  // namespace gumdrop::blocks
