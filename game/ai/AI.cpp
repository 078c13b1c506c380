#include "ai/AI.h"

namespace gumdrop::ai {

engine::Task AI::CheckPossibleCombines() {
  ++checksStarted;
  co_return;
}

}  // namespace gumdrop::ai
