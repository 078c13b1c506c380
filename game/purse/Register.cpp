#include "purse/Register.h"

#include "gumdrop/engine/Template.h"
#include "purse/InitScript.h"

namespace gumdrop::purse {

void RegisterPurseTypes() {
  engine::ComponentFactory::Register<InitScript>("InitScript");
}

}  // namespace gumdrop::purse
