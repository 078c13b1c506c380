// Registers squares and block layers by name, for templates. Called once at start-up
// (core::RegisterGameTypes), before any template is read.
#pragma once

namespace gumdrop::blocks {

void RegisterBlocksTypes();

}  // namespace gumdrop::blocks
