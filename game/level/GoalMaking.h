// Where the level record has its live goals and its goal object made, without knowing the goal
// classes: the targets folder connects its maker here for each World that plays or checks levels
// (the level controller when it wakes, the level tools). While nothing is connected a level
// record can't build its goals and says so.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gumdrop/engine/WorldLocal.h"
#include "level/IGoalCounter.h"

namespace gumdrop::targets {
class Target;
}

namespace gumdrop::level {

class LevelData;

class IGoalMaker {
 public:
  virtual ~IGoalMaker() = default;

  /// The live goal of one authored goal of `levelData`, of goal kind `kind`, recognising its
  /// objects by `pictures`.
  virtual std::shared_ptr<IGoalCounter> MakeCounter(const targets::TargetObject& goal,
                                                    const targets::TargetContainer& kind,
                                                    std::vector<const engine::Sprite*> pictures,
                                                    const LevelData& levelData) const = 0;
  /// A new goal object of the goal kind named `kindName`, or null when no class has that name.
  virtual std::shared_ptr<targets::Target> MakeGoalObject(std::string_view kindName) const = 0;
  /// A member-wise copy of the same kind.
  virtual std::shared_ptr<targets::Target> CopyGoalObject(const targets::Target& goal) const = 0;
  /// Gives the goal object the level's sub-goals and, when there are any, its amounts.
  virtual void InitGoalObject(targets::Target& goal, LevelData& levelData) const = 0;
  /// The goal object's name as the log shows it.
  virtual std::string DescribeGoalObject(const targets::Target& goal) const = 0;
};

struct GoalMaking {
  /// This World's maker; null until the targets folder connects it.
  static inline engine::WorldLocal<const IGoalMaker*> Maker{nullptr};
};

}  // namespace gumdrop::level
