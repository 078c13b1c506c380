// Makes the platform module's components known to the template factory ("AudioSource").
#pragma once

namespace gumdrop::engine {

/// Safe to call more than once.
void RegisterPlatformComponents();

}  // namespace gumdrop::engine
