/*
 * Builds goal counters and goal objects for the level code, which reaches them through the
 * level::IGoalMaker interface.
 */
#include "targets/GoalMaker.h"

#include <utility>

#include "level/GoalMaking.h"
#include "level/LevelData.h"
#include "targets/TargetCounter.h"
#include "targets/TargetFactory.h"

namespace gumdrop::targets {

namespace {

class GoalMaker final : public level::IGoalMaker {
 public:
  std::shared_ptr<level::IGoalCounter> MakeCounter(
      const TargetObject& goal, const TargetContainer& kind,
      std::vector<const engine::Sprite*> pictures,
      const level::LevelData& levelData) const override {
    return std::make_shared<TargetCounter>(kind.FirstTemplate(), goal.CountDrawer.count,
                                           std::move(pictures), -1, kind,
                                           goal.NotFinishUntilMoveOut, goal, &levelData);
  }
  std::shared_ptr<Target> MakeGoalObject(std::string_view kindName) const override {
    return TargetFactory::CreateByKind(kindName);
  }
  std::shared_ptr<Target> CopyGoalObject(const Target& goal) const override {
    // DeepCopy is virtual, so the copy keeps the goal's own class.
    return goal.DeepCopy();
  }
  void InitGoalObject(Target& goal, level::LevelData& levelData) const override {
    // The sub-goals go in first, because kinds such as CollectItems work on the goal's own list in
    // InitTarget. Without sub-goals InitTarget is skipped.
    goal.subTargetContainers = levelData.subTargetsContainers;
    if (!levelData.subTargetsContainers.empty()) goal.InitTarget(levelData);
  }
  std::string DescribeGoalObject(const Target& goal) const override { return goal.ToString(); }
};

}  // namespace

void ConnectGoalMaking() {
  // Static because only its address is stored; it has no fields, so repeated calls install the
  // same maker.
  static const GoalMaker maker;
  level::GoalMaking::Maker = &maker;
}

}  // namespace gumdrop::targets
