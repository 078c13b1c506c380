/*
 * Sets up everything a drawing test needs in memory and on disk, and takes it down again. Frame
 * steps the World and draws it, after which At and Count read the result from the surface. The
 * data root in engine::Resources is shared state: the constructor points it at the rig's own
 * folder and the destructor restores the earlier one.
 */
#include "RenderRig.h"

#include <SDL2/SDL_ttf.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Scene2DComponents.h"
#include "gumdrop/engine/Screen.h"

namespace gumdrop::desktop::testing_support {

namespace fs = std::filesystem;

namespace {
// Stops right after the `#`; callers append six hex digits and the closing tags.
const char* kFlat =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="#)";
}

RenderRig::RenderRig(int width, int height) : previousData(engine::Resources::DataRoot()) {
  // The process id separates test processes, and the counter separates rigs within one process.
  static std::atomic<int> counter{0};
  dataDir = fs::temp_directory_path() /
            ("gumdrop-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(dataDir);
  fs::create_directories(dataDir);
  engine::Resources::SetDataRoot(dataDir);
  Write("manifest.json", "{}");
  Write("Sprites/T/red.svg", std::string(kFlat) + "ff0000\"/></svg>");
  Write("Sprites/T/blue.svg", std::string(kFlat) + "0000ff\"/></svg>");
  Write("Sprites/T/white.svg", std::string(kFlat) + "ffffff\"/></svg>");
  // A tile: a red square with a clear margin of 10 on every side.
  Write(
      "Sprites/T/tile.svg",
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect x="10" y="10" width="80" height="80" fill="#ff0000"/></svg>)");

  TTF_Init();
  engine::RegisterScene2DComponents();
  engine::InstallScene2DServices(world);
  surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  renderer = SDL_CreateSoftwareRenderer(surface);
  scene = std::make_unique<SceneRenderer>(renderer);
  box = Letterbox::Fit(width, height, width, height, 720, 1280);
  // The screen takes the picture's size, not the surface's: on a 100 x 160 surface it is 90 x 160.
  world.Service<engine::Screen>().SetSize(box.width, box.height);
}

RenderRig::~RenderRig() {
  // Reverse order of creation: the scene draws through the renderer, and the renderer draws into
  // the surface.
  scene.reset();
  if (renderer) SDL_DestroyRenderer(renderer);
  if (surface) SDL_FreeSurface(surface);
  TTF_Quit();
  engine::Resources::SetDataRoot(previousData);
  // With an error code, a failed delete cannot throw out of the destructor.
  std::error_code ec;
  fs::remove_all(dataDir, ec);
}

void RenderRig::Write(const std::string& relativePath, const std::string& text) {
  fs::path file = dataDir / relativePath;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  engine::Resources::ClearCache();
}

void RenderRig::Frame() {
  world.Step();
  scene->Draw(world, box);
  // SDL may queue draw calls, so without the flush At could read old pixels.
  SDL_RenderFlush(renderer);
}

Rgb RenderRig::At(int x, int y) const {
  // The pitch is in bytes and may include padding; divided by 4 it gives the row length in 32-bit
  // pixels. x and y must lie on the surface.
  Uint32 p = static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x];
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(p, surface->format, &r, &g, &b);
  return {r, g, b};
}

int RenderRig::Count(Rgb colour, int tolerance) const {
  int n = 0;
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x)
      if (At(x, y).Near(colour, tolerance)) ++n;
  return n;
}

}  // namespace gumdrop::desktop::testing_support
