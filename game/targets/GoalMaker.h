// Connects the goal classes of this folder to the level record (level::GoalMaking) for the
// current World: from then on the World's level records build their live goals as
// TargetCounters and their goal object by its kind's name (TargetFactory).
#pragma once

namespace gumdrop::targets {

/// Connects the maker for the World current on this thread (again is harmless).
void ConnectGoalMaking();

}  // namespace gumdrop::targets
