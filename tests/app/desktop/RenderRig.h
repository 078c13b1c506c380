// A software renderer drawing into a plain surface, a World with a screen of the picture's size,
// and a throw-away data folder with a few flat-coloured sprites, for the renderer's tests.
#pragma once

#include <SDL2/SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "gumdrop/desktop/Letterbox.h"
#include "gumdrop/desktop/SceneRenderer.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::desktop::testing_support {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
  bool Near(Rgb o, int tolerance = 24) const {
    return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance &&
           std::abs(b - o.b) <= tolerance;
  }
};

class RenderRig {
 public:
  /// A surface of `width x height` pixels; the picture is letter-boxed into it at 9:16.
  RenderRig(int width = 90, int height = 160);
  ~RenderRig();

  /// Writes a data file (relative to the data root) and forgets cached assets.
  void Write(const std::string& relativePath, const std::string& text);
  /// Draws a frame (after stepping the world once) and flushes it into the surface.
  void Frame();
  /// A pixel of the surface, upper-left origin.
  Rgb At(int x, int y) const;
  /// Counts pixels of the whole surface near a colour.
  int Count(Rgb colour, int tolerance = 40) const;

  engine::World world;
  Letterbox box;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SceneRenderer> scene;
  std::filesystem::path dataDir, previousData;
};

}  // namespace gumdrop::desktop::testing_support
