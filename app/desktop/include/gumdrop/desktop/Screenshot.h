// Writes what a renderer shows to a PNG file.
#pragma once

#include <string>

#include "gumdrop/engine/Result.h"

struct SDL_Renderer;

namespace gumdrop::desktop {

/// Reads the renderer's whole output (call before presenting) and writes it as PNG.
engine::Status WriteScreenshot(SDL_Renderer* renderer, const std::string& file);

}  // namespace gumdrop::desktop
