/*
 * Ties the template names of the hint finder and the match look-up to their classes.
 */
#include "ai/Register.h"

#include "ai/AI.h"
#include "ai/FieldMatches.h"
#include "gumdrop/engine/Template.h"

namespace gumdrop::ai {

void RegisterAiTypes() {
  engine::ComponentFactory::Register<AI>("AI");
  engine::ComponentFactory::Register<FieldMatches>("FieldMatches");
}

}  // namespace gumdrop::ai
