// The purse lives in its own folder below the menus and the map (purse/InitScript.h); the
// controller's code still names it core::InitScript.
#pragma once

#include "purse/InitScript.h"

namespace gumdrop::core {
using InitScript = purse::InitScript;
}  // namespace gumdrop::core
