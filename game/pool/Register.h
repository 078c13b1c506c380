// Registers the object pool, its rows' loader and pooled effects by name, for templates. Called
// once at start-up (core::RegisterGameTypes), before any template is read.
#pragma once

namespace gumdrop::pool {

void RegisterPoolTypes();

}  // namespace gumdrop::pool
