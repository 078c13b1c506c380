// One live goal of a level in play, made from an authored goal (TargetObject) and its kind.
//
// It holds the remaining amount and the pictures that identify the objects it counts. Goals
// whose amount comes from the level are judged on what the fields still show (FieldGoalCounter);
// the others on `count`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gumdrop/engine/Resources.h"
#include "level/IGoalCounter.h"
#include "level/TargetContainer.h"
#include "level/TargetObject.h"
#include "level/Vocabulary.h"

namespace gumdrop::level {
class LevelData;
}
namespace gumdrop::engine {
class SceneObject;
}
namespace gumdrop::items {
class Item;
}
namespace gumdrop::blocks {
class Square;
}

namespace gumdrop::targets {

// Counters live in the level's shared list; a goal picture in flight holds the counter weakly
// and counts it down when it lands.
class TargetCounter final : public level::IGoalCounter,
                            public std::enable_shared_from_this<TargetCounter> {
 public:
  /// `targetTemplate` is the goal's template path ("" for none); `extra` the pictures that
  /// identify its objects; `levelData` gives the star thresholds of a stars goal counted in score.
  TargetCounter(std::string targetTemplate, int32_t count, std::vector<const engine::Sprite*> extra,
                int32_t color, TargetContainer goalKind, bool notFinishUntilMoveOut,
                TargetObject targetObject, const level::LevelData* levelData);

  /// Adds i to `count`, never below 0; `preCount` follows. A goal that reaches 0 outside a
  /// move has the level judged at once; during a move the end of the turn judges it.
  void changeCount(int32_t i) override;

  /// Destroyed items: each one that exists is looked at by OnCheckTarget.
  void CheckTarget(const std::vector<items::Item*>& items) override;
  /// Recognises one object of the field by the pictures it shows. While the goal is open, one
  /// of its pictures flies to the goal panel and the count goes down by one when it lands; a
  /// block layer whose cell already has a picture in flight is not counted again meanwhile.
  /// (`sprite` is the picture the caller saw; the object's own renderers decide.)
  void OnCheckTarget(engine::SceneObject* obj, const engine::Sprite* sprite) override;
  /// Squares that lost a layer or took part in a line or blast (`afterDestroy`), or, without it,
  /// a trigger for the clear goals to look for uncovered pictures. A jelly goal spreads jelly
  /// over the empty squares of a group that touches jelly; the destroy goals count the squares.
  void CheckTarget(const std::vector<blocks::Square*>& squares, bool afterDestroy) override;
  /// Ingredients resting in the bottom row of the current field count and leave (no score).
  void CheckBottom() override;

  /// What is left: with `game` the number the goal panel shows (for a jelly goal the squares not
  /// yet covered), without it never below 0.
  int32_t GetCount(bool game) override;
  int32_t GetCountForSquares(bool subLevel) override;
  int32_t GetSquareTargetCount(bool subLevel) const override;
  int32_t GetSquareSpreadCount(bool subLevel) override;

  bool IsTargetReachedSublevel() override;
};

}  // namespace gumdrop::targets
