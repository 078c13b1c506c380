#include "field/FieldGoals.h"

#include <algorithm>

#include "blocks/IField.h"
#include "blocks/ISquareItemCommon.h"
#include "blocks/Square.h"
#include "field/FieldBoard.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/World.h"
#include "level/TargetComponent.h"
#include "targets/TargetCounter.h"

namespace gumdrop::field {

namespace {

// How many of the goal's pictures a renderer shows (a picture may be listed more than once).
int32_t Shown(const engine::SpriteRenderer* r, const std::vector<const engine::Sprite*>& pictures) {
  if (!r || !r->sprite) return 0;
  return static_cast<int32_t>(std::count(pictures.begin(), pictures.end(), r->sprite));
}

}  // namespace

FieldGoals::FieldGoals(engine::World& world, std::function<std::vector<FieldBoard*>()> fields,
                       std::function<FieldBoard*()> current)
    : world_(&world), fields_(std::move(fields)), current_(std::move(current)) {}

int32_t FieldGoals::CountGoalPictures(const targets::TargetCounter& counter, bool subLevel) {
  FieldBoard* here = current_ ? current_() : nullptr;
  int32_t total = 0;
  for (targets::TargetComponent* tc : world_->FindObjectsOfType<targets::TargetComponent>(false)) {
    engine::SceneObject* obj = tc->gameObject();
    if (subLevel) {
      auto* f = obj->GetComponent<blocks::IField>();
      if (!f || !here || f->GetField() != here) continue;
    }
    auto* common = obj->GetComponent<blocks::ISquareItemCommon>();
    if (!common) continue;
    for (engine::SpriteRenderer* r : common->GetSpriteRenderers())
      total += Shown(r, counter.extraObjects);
  }
  return total;
}

int32_t FieldGoals::CountSpreadLeft(const targets::TargetCounter& counter, bool subLevel,
                                    int32_t& availableSquares) {
  std::vector<FieldBoard*> fields = fields_ ? fields_() : std::vector<FieldBoard*>{};
  FieldBoard* here = current_ ? current_() : nullptr;
  auto count = [&](bool onlyHere, int32_t& available) {
    available = 0;
    int32_t covered = 0;
    for (FieldBoard* f : fields) {
      if (!f || (onlyHere && f != here)) continue;
      for (blocks::Square* sq : f->GetSquares(true)) {
        if (!sq) continue;
        if (sq->IsAvailable()) ++available;
        // A square is covered once it shows jelly, however many jelly layers lie on it: the
        // goal is met when every square is covered, not when enough layers are.
        std::vector<engine::SpriteRenderer*> renderers = sq->GetSpriteRenderers();
        if (std::any_of(renderers.begin(), renderers.end(), [&](const engine::SpriteRenderer* r) {
              return Shown(r, counter.extraObjects) > 0;
            }))
          ++covered;
      }
    }
    return available - covered;
  };
  int32_t all = 0;
  const int32_t leftAll = count(false, all);
  availableSquares = all;
  if (!subLevel) return leftAll;
  int32_t hereAvailable = 0;
  return count(true, hereAvailable);
}

std::optional<engine::Vec3> FieldGoals::GoalIconPosition(const engine::Sprite* picture) {
  return iconPosition ? iconPosition(picture) : std::nullopt;
}

std::vector<blocks::Square*> FieldGoals::CurrentBottomRow() {
  FieldBoard* here = current_ ? current_() : nullptr;
  return here ? here->GetBottomRow() : std::vector<blocks::Square*>{};
}

}  // namespace gumdrop::field
