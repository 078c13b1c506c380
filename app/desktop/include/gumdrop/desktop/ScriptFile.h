// Reading the script files named on the command line (--replay, --input).
#pragma once

#include <string>

#include "gumdrop/engine/Result.h"

namespace gumdrop::desktop {

/// The whole text of a script file; an error naming the path when it is a folder or can't be
/// read.
engine::Result<std::string> ReadScriptFile(const std::string& path);

}  // namespace gumdrop::desktop
