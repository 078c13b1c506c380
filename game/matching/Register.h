// Registers the bonus shapes drawn on item templates by name, for templates. Called once at
// start-up (core::RegisterGameTypes), before any template is read.
#pragma once

namespace gumdrop::matching {

void RegisterMatchingTypes();

}  // namespace gumdrop::matching
