#include "ai/Register.h"

#include "ai/AI.h"
#include "gumdrop/engine/Template.h"

namespace gumdrop::ai {

void RegisterAiTypes() {
  engine::ComponentFactory::Register<AI>("AI");
}

}  // namespace gumdrop::ai
