// Registers the hint finder by name, for templates. Called once at start-up
// (core::RegisterGameTypes), before any template is read.
#pragma once

namespace gumdrop::ai {

void RegisterAiTypes();

}  // namespace gumdrop::ai
