// The game's scenes and the one-time registration of its component types and data assets.
//
//   "main"  the start scene; it shows nothing of its own and goes straight on to the game scene
//   "game"  the map and the level in one scene: the level controller with the game camera, the
//           camera handle, the fields' parent, the map root with its camera, the in-level
//           interface root, the menus under their canvases, the pipeline and tutorial objects
//
// Reloading "game" starts a fresh level controller in `Map`; CrosssceneData and the settings
// store carry what must survive.
#pragma once

#include "gumdrop/engine/World.h"

namespace gumdrop::core {

/// Registers every component type (by name, for templates) and data-asset loader. Idempotent.
void RegisterGameTypes();
/// Registers "main" and "game" with a world.
void RegisterGameScenes(engine::World& world);

void BuildMainScene(engine::World& world);
void BuildGameScene(engine::World& world);

/// Goes on from the start scene to the game scene on its first frame.
class StartScreen : public engine::Component {
  GUMDROP_COMPONENT(StartScreen)
 protected:
  void Start() override;
};

}  // namespace gumdrop::core
