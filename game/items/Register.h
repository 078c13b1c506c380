// Registers the items and their parts by name, for templates. Called once at start-up
// (core::RegisterGameTypes), before any template is read.
#pragma once

namespace gumdrop::items {

void RegisterItemsTypes();

}  // namespace gumdrop::items
