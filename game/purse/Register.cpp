/*
 * Ties the names used in templates to the four purse component types, and gives the resource store
 * the function that builds TimeServiceSettings from JSON, the type ServerTime::ServiceAddress
 * loads for its address.
 */
#include "purse/Register.h"

#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Template.h"
#include "purse/InitScript.h"
#include "purse/LIFESAddCounter.h"
#include "purse/ServerTime.h"

namespace gumdrop::purse {

void RegisterPurseTypes() {
  engine::ComponentFactory::Register<InitScript>("InitScript");
  engine::ComponentFactory::Register<ServerTime>("ServerTime");
  engine::ComponentFactory::Register<LIFESAddCounter>("LIFESAddCounter");
  engine::ComponentFactory::Register<LifeTimerDouble>("LifeTimerDouble");
  engine::Resources::RegisterLoader<TimeServiceSettings>(&TimeServiceSettings::FromJson);
}

}  // namespace gumdrop::purse
