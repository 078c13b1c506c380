// The level controller's thirteen events carry no arguments.
#pragma once

#include "level/EventList.h"

namespace gumdrop::level {

using GameStateEvents = EventList<>;

}  // namespace gumdrop::level
