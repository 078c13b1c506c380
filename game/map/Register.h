// Registers the map's components by name, for templates. Called once at start-up
// (core::RegisterGameTypes), before any template is read.
#pragma once

namespace gumdrop::map {

void RegisterMapTypes();

}  // namespace gumdrop::map
