/*
 * Registers AudioSource with the component factory under the text name "AudioSource", in one call.
 */
#include "gumdrop/engine/PlatformComponents.h"

#include "gumdrop/engine/AudioSource.h"
#include "gumdrop/engine/Template.h"

namespace gumdrop::engine {

void RegisterPlatformComponents() {
  ComponentFactory::Register<AudioSource>("AudioSource");
}

}  // namespace gumdrop::engine
