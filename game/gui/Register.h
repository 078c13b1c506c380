// Registers the menus, counters, booster icons and notices by name, for templates. Called once at
// start-up (core::RegisterGameTypes), before any template is read.
#pragma once

namespace gumdrop::gui {

void RegisterGuiTypes();

}  // namespace gumdrop::gui
