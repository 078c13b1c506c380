// The demo scene ("demo"): a field of coloured candies, a title label with an outline, a candy
// that turns and pulses on a tween, a spinning star drawn over the field, and a button in the
// interface that shuffles the candies' colours. It exercises every drawing path of the
// front-end without needing the game.
#pragma once

namespace gumdrop::engine {
class World;
}

namespace gumdrop::desktop {

inline constexpr const char* kDemoSceneName = "demo";

/// Registers "demo" with the world (and the engine components it uses).
void RegisterDemoScene(engine::World& world);
void BuildDemoScene(engine::World& world);

}  // namespace gumdrop::desktop
