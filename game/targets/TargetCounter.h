// One live goal of a level in play, made from an authored goal (TargetObject) and its kind.
//
// It holds the remaining amount and the pictures that identify the objects it counts. Goals
// whose amount comes from the level are judged on what the fields still show (FieldGoalCounter);
// the others on `count`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gumdrop/engine/Resources.h"
#include "level/Vocabulary.h"
#include "targets/TargetContainer.h"
#include "targets/TargetObject.h"

namespace gumdrop::level {
class LevelData;
}

namespace gumdrop::targets {

class TargetCounter {
 public:
  /// `targetTemplate` is the goal's template path ("" for none); `extra` the pictures that
  /// identify its objects; `levelData` gives the star thresholds of a stars goal counted in score.
  TargetCounter(std::string targetTemplate, int32_t count, std::vector<const engine::Sprite*> extra,
                int32_t color, TargetContainer goalKind, bool notFinishUntilMoveOut,
                TargetObject targetObject, const level::LevelData* levelData);

  std::string targetTemplate;
  int32_t count = 0;
  int32_t Savecount = 0;
  int32_t preCount = 0;
  const engine::Sprite* extraObject = nullptr;
  std::vector<const engine::Sprite*> extraObjects;
  int32_t color = -1;
  TargetContainer targetLevel;
  level::CollectingTypes collectingAction = level::CollectingTypes::Destroy;
  bool NotFinishUntilMoveOut = false;
  bool showScores = false;
  int32_t countALlsquares = 0;
  TargetObject targetObject;

  /// The template's name as objects made from it carry it: the last part of its path.
  std::string TemplateName() const;
  bool HasTemplate() const { return !targetTemplate.empty(); }

  /// Adds i to `count`, never below 0; `preCount` follows.
  void changeCount(int32_t i);

  int32_t GetCountForSquares(bool subLevel);
  int32_t GetSquareTargetCount(bool subLevel) const;
  int32_t GetSquareSpreadCount(bool subLevel);

  bool IsTotalTargetReached() { return GetCountForSquares(false) < 1; }
  bool IsTargetReachedSublevel();
  bool IsTargetStars() const { return targetLevel.name == "Stars"; }
  const std::string& GetTargetName() const { return targetLevel.name; }
};

}  // namespace gumdrop::targets
