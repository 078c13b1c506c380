// The desktop renderer drawing 500 tinted candy sprites of 64 pixels into a 720 x 1280 window
// with SDL's software renderer (offscreen video driver, so it runs without a display). One
// iteration is one frame: gathering the draw list, clearing, drawing, presenting. The target is
// under 4 ms a frame for upright sprites; the turned run shows what rotation costs in software.
//
// The window's surface is kept in memory (no framebuffer acceleration), so the figure is our
// renderer's and not the upload of a GL driver standing in for the display.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "gumdrop/desktop/Letterbox.h"
#include "gumdrop/desktop/SceneRenderer.h"
#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Screen.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/World.h"

namespace {

using namespace gumdrop;

constexpr int kSprites = 500, kColumns = 20;

const char* const kShapes[] = {"Sprites/Demo/round", "Sprites/Demo/wrapped", "Sprites/Demo/drop",
                               "Sprites/Demo/heart", "Sprites/Demo/diamond", "Sprites/Demo/bean"};
const engine::Color kColours[] = {{1, 0.3f, 0.32f, 1},  {1, 0.62f, 0.2f, 1},
                                  {1, 1, 1, 1},         {0.4f, 0.92f, 0.4f, 1},
                                  {0.35f, 0.65f, 1, 1}, {0.8f, 0.45f, 1, 1}};

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  Window() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    window = SDL_CreateWindow("bench", 0, 0, 720, 1280, 0);
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  ~Window() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

// 500 candies of 64 pixels in a grid over the picture; `turned` gives each one a rotation.
void BuildField(engine::World& world, bool turned) {
  world.Service<engine::Screen>().SetSize(720, 1280);
  engine::SceneObject* cam = world.CreateObject("Camera");
  cam->transform().localPosition = {0, 0, -10};
  cam->AddComponent<engine::Camera>()->orthographicSize = 6.4f;  // 100 pixels a unit
  for (int i = 0; i < kSprites; ++i) {
    engine::SceneObject* o = world.CreateObject("Candy");
    int col = i % kColumns, row = i / kColumns;
    o->transform().localPosition = {-3.3f + col * 0.35f, -6.0f + row * 0.48f, 0};
    o->transform().localScale = {0.64f, 0.64f, 1};
    if (turned) o->transform().localRotation = engine::Quat::Euler(0, 0, float(i % 90) - 45);
    auto* sr = o->AddComponent<engine::SpriteRenderer>();
    sr->SetSprite(engine::Resources::LoadSprite(kShapes[i % 6]).get());
    sr->color = kColours[(i / 6) % 6];
    sr->sortingOrder = i % 3;
  }
}

void DrawFrames(benchmark::State& state, bool turned) {
  Window win;
  if (!win.renderer) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  engine::World world;
  BuildField(world, turned);
  desktop::SceneRenderer renderer(win.renderer);
  desktop::Letterbox box = desktop::Letterbox::Fit(720, 1280, 720, 1280, 720, 1280);
  renderer.Draw(world, box);  // first frame rasterises the pictures; not timed
  SDL_RenderPresent(win.renderer);
  for (auto _ : state) {
    renderer.Draw(world, box);
    SDL_RenderPresent(win.renderer);
  }
  state.counters["sprites"] = renderer.stats().sprites;
  state.counters["rasterised"] = renderer.sprites().rasterised();
  state.counters["tints"] = renderer.sprites().tintsMade();
}

void BM_Draw500Sprites(benchmark::State& state) {
  DrawFrames(state, false);
}
void BM_Draw500SpritesTurned(benchmark::State& state) {
  DrawFrames(state, true);
}

BENCHMARK(BM_Draw500Sprites)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Draw500SpritesTurned)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
