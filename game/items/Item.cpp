#include "items/Item.h"

#include "blocks/Square.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/World.h"
#include "level/FieldBoard.h"

namespace gumdrop::items {

Item::Waypoint::Waypoint(engine::Vec3 position, blocks::Square* sq)
    : destPosition(position), square(sq), instant(sq && sq->teleportOrigin) {}

void Item::ChangeType(std::function<void(Item*)> callback, bool dontDestroy, bool) {
  if (nextType == level::ItemsTypes::NONE) return;
  currentType = nextType;
  nextType = level::ItemsTypes::NONE;
  dontDestroyForThisCombine = dontDestroy;
  if (callback) callback(this);
}

void Item::DirectionAnimation(std::function<void()> onDone) {
  if (onDone) onDone();
}

std::vector<Item::Waypoint> Item::GenerateWaypoints(blocks::Square* target) const {
  blocks::Square* from = previousSquare ? previousSquare.get() : square.get();
  if (!target) return {};
  level::FieldBoard* f = target->field.get();
  if (!f) return {Waypoint(target->transform().position(), target)};
  return f->GetWaypoints(from, target, {});
}

void Item::StartFallingTo(std::vector<Waypoint> waypoints, bool, std::function<void()> callback) {
  lastFallPath = std::move(waypoints);
  if (!lastFallPath.empty()) transform().SetPosition(lastFallPath.back().destPosition);
  falling = false;
  needFall = false;
  if (callback) callback();
}

void Item::DestroyItem(bool, bool, Item*, bool) {
  if (destroying) return;
  destroying = true;
  if (blocks::Square* s = square.get(); s && s->item == this) s->SetItem(nullptr);
  if (gameObject() && gameObject()->world()) gameObject()->world()->Destroy(gameObject());
}

}  // namespace gumdrop::items
