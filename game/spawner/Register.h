// Registers the spawner's picture by name, for templates. Called once at start-up
// (core::RegisterGameTypes), before any template is read.
#pragma once

namespace gumdrop::spawner {

void RegisterSpawnerTypes();

}  // namespace gumdrop::spawner
