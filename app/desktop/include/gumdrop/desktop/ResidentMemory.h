// How much of the program's memory is resident, for runs that watch it (`--memory-every`).
#pragma once

#include "gumdrop/engine/Result.h"

namespace gumdrop::desktop {

/// The resident set size in kilobytes, or why it can't be read on this system.
engine::Result<long> ResidentKilobytes();

}  // namespace gumdrop::desktop
