// The level controller's thirteen events carry no arguments.
#pragma once

#include "core/EventList.h"

namespace gumdrop::core {

using GameStateEvents = EventList<>;

}  // namespace gumdrop::core
