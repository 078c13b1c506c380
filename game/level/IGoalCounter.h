// One live goal of a level in play, as the level record and the field see it: what it counts
// (its action, its template and the pictures that identify its objects), how much is left, and
// the few calls that count on it. The goal counters of the targets folder implement it; the
// level record holds its live goals through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/TargetContainer.h"
#include "level/TargetObject.h"
#include "level/Vocabulary.h"

namespace gumdrop::engine {
class SceneObject;
struct Sprite;
}  // namespace gumdrop::engine
namespace gumdrop::items {
class Item;
}
namespace gumdrop::blocks {
class Square;
}

namespace gumdrop::level {

class IGoalCounter {
 public:
  virtual ~IGoalCounter() = default;

  std::string targetTemplate;
  int32_t count = 0;
  int32_t Savecount = 0;
  int32_t preCount = 0;
  const engine::Sprite* extraObject = nullptr;
  std::vector<const engine::Sprite*> extraObjects;
  int32_t color = -1;
  targets::TargetContainer targetLevel;
  CollectingTypes collectingAction = CollectingTypes::Destroy;
  bool NotFinishUntilMoveOut = false;
  bool showScores = false;
  int32_t countALlsquares = 0;
  targets::TargetObject targetObject;

  /// The template's name as objects made from it carry it: the last part of its path.
  std::string TemplateName() const {
    size_t slash = targetTemplate.rfind('/');
    return slash == std::string::npos ? targetTemplate : targetTemplate.substr(slash + 1);
  }
  bool HasTemplate() const { return !targetTemplate.empty(); }
  bool IsTargetStars() const { return targetLevel.name == "Stars"; }
  const std::string& GetTargetName() const { return targetLevel.name; }

  /// Adds i to `count`, never below 0.
  virtual void changeCount(int32_t i) = 0;
  /// Destroyed items that may show the goal's pictures.
  virtual void CheckTarget(const std::vector<items::Item*>& items) = 0;
  /// One object of the field, recognised by the pictures it shows.
  virtual void OnCheckTarget(engine::SceneObject* obj, const engine::Sprite* sprite) = 0;
  /// Squares that lost a layer or took part in a line or blast (`afterDestroy`).
  virtual void CheckTarget(const std::vector<blocks::Square*>& squares, bool afterDestroy) = 0;
  /// Ingredients resting in the bottom row of the current field.
  virtual void CheckBottom() = 0;

  /// What is left: with `game` the number the goal panel shows, without it never below 0.
  virtual int32_t GetCount(bool game) = 0;
  virtual int32_t GetCountForSquares(bool subLevel) = 0;
  virtual int32_t GetSquareTargetCount(bool subLevel) const = 0;
  virtual int32_t GetSquareSpreadCount(bool subLevel) = 0;

  bool IsTotalTargetReached() { return GetCountForSquares(false) < 1; }
  virtual bool IsTargetReachedSublevel() = 0;
};

}  // namespace gumdrop::level
