#include "targets/TargetCounter.h"

#include <algorithm>
#include <climits>

#include "level/LevelData.h"
#include "targets/FieldGoalCounter.h"

namespace gumdrop::targets {

using level::CollectingTypes;

TargetCounter::TargetCounter(std::string targetTemplate_, int32_t count_,
                             std::vector<const engine::Sprite*> extra, int32_t color_,
                             TargetContainer goalKind, bool notFinishUntilMoveOut,
                             TargetObject targetObject_, const level::LevelData* levelData)
    : targetTemplate(std::move(targetTemplate_)),
      count(count_),
      color(color_),
      targetLevel(std::move(goalKind)),
      targetObject(std::move(targetObject_)) {
  if (IsTargetStars() && targetObject.ShowTheScoreForStar.ShowTheScore) {
    showScores = true;
    if (levelData) {
      switch (targetObject.CountDrawer.count) {
        case 1:
          count = levelData->star1;
          break;
        case 2:
          count = levelData->star2;
          break;
        case 3:
          count = levelData->star3;
          break;
        default:
          break;
      }
    }
  }
  extraObjects = std::move(extra);
  if (!extraObjects.empty()) {
    extraObject = extraObjects.front();
    for (const SpriteObject& s : targetObject.sprites)
      if (s.uiSprite) {
        extraObject = s.Icon();
        break;
      }
  }
  count = Savecount = preCount = GetCountForSquares(false);
  NotFinishUntilMoveOut = notFinishUntilMoveOut;
  collectingAction = targetLevel.collectAction;
}

std::string TargetCounter::TemplateName() const {
  size_t slash = targetTemplate.rfind('/');
  return slash == std::string::npos ? targetTemplate : targetTemplate.substr(slash + 1);
}

void TargetCounter::changeCount(int32_t i) {
  int64_t next = static_cast<int64_t>(count) + i;
  count = static_cast<int32_t>(std::clamp<int64_t>(next, 0, INT32_MAX));
  preCount = count;
}

int32_t TargetCounter::GetCountForSquares(bool subLevel) {
  if (targetLevel.setCount != level::SetCount::FromLevel) return count;
  switch (targetLevel.collectAction) {
    case CollectingTypes::Spread:
      return GetSquareSpreadCount(subLevel);
    case CollectingTypes::Destroy:
    case CollectingTypes::Clear:
      return GetSquareTargetCount(subLevel);
    case CollectingTypes::ReachBottom:
      return count;
  }
  return count;
}

int32_t TargetCounter::GetSquareTargetCount(bool subLevel) const {
  FieldGoalCounter* field = FieldGoalCounter::Current();
  return field ? field->CountGoalPictures(*this, subLevel) : 0;
}

int32_t TargetCounter::GetSquareSpreadCount(bool subLevel) {
  FieldGoalCounter* field = FieldGoalCounter::Current();
  if (!field) {
    countALlsquares = 0;
    return 0;
  }
  return field->CountSpreadLeft(*this, subLevel, countALlsquares);
}

bool TargetCounter::IsTargetReachedSublevel() {
  if (targetLevel.CanSwithSublevel) return true;
  return GetCountForSquares(true) < 1;
}

}  // namespace gumdrop::targets
