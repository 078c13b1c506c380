// Registers the purse's components by name, for templates, and its settings asset. Called once at
// start-up (core::RegisterGameTypes), before any template is read.
#pragma once

namespace gumdrop::purse {

void RegisterPurseTypes();

}  // namespace gumdrop::purse
