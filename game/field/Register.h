// Registers the playing field by name, for templates. Called once at start-up
// (core::RegisterGameTypes), before any template is read.
#pragma once

namespace gumdrop::field {

void RegisterFieldTypes();

}  // namespace gumdrop::field
