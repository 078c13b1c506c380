// Registers the level controller, the purse, input, the tutorial, the camera handle and the start
// screen by name, for templates. Called once at start-up (core::RegisterGameTypes), before any
// template is read.
#pragma once

namespace gumdrop::core {

void RegisterCoreTypes();

}  // namespace gumdrop::core
