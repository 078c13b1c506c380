// The desktop renderer drawing 500 turned, tinted candy sprites of 64 pixels into a 720 x 1280
// window with SDL's software renderer (offscreen video driver, so it runs without a display).
// One iteration is one frame: gathering the draw list, clearing, drawing, presenting. The target
// is 4 ms a frame for the turned sprites (BM_Draw500SpritesTurned), printed at the end.
//
// Beside it, for comparison: the same 500 upright, and the same 500 all turning a little every
// frame (a spin on every candy at once: each frame needs new turned copies, a few are made and
// the rest are turned the slow way while drawn).
//
// The window's surface is kept in memory (no framebuffer acceleration), so the figure is our
// renderer's and not the upload of a GL driver standing in for the display.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
constexpr double kTargetMs = 4.0;
constexpr const char* kTargetName = "BM_Draw500SpritesTurned";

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

enum class Turn { Upright, Turned, Turning };

float Angle(int i) {
  return float(i % 90) - 45;
}

// 500 candies of 64 pixels in a grid over the picture; turned ones get an angle each.
std::vector<engine::SceneObject*> BuildField(engine::World& world, Turn turn) {
  world.Service<engine::Screen>().SetSize(720, 1280);
  engine::SceneObject* cam = world.CreateObject("Camera");
  cam->transform().localPosition = {0, 0, -10};
  cam->AddComponent<engine::Camera>()->orthographicSize = 6.4f;  // 100 pixels a unit
  std::vector<engine::SceneObject*> candies;
  for (int i = 0; i < kSprites; ++i) {
    engine::SceneObject* o = world.CreateObject("Candy");
    int col = i % kColumns, row = i / kColumns;
    o->transform().localPosition = {-3.3f + col * 0.35f, -6.0f + row * 0.48f, 0};
    o->transform().localScale = {0.64f, 0.64f, 1};
    if (turn != Turn::Upright) o->transform().localRotation = engine::Quat::Euler(0, 0, Angle(i));
    auto* sr = o->AddComponent<engine::SpriteRenderer>();
    sr->SetSprite(engine::Resources::LoadSprite(kShapes[i % 6]).get());
    sr->color = kColours[(i / 6) % 6];
    sr->sortingOrder = i % 3;
    candies.push_back(o);
  }
  return candies;
}

void DrawFrames(benchmark::State& state, Turn turn) {
  Window win;
  if (!win.renderer) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  engine::World world;
  std::vector<engine::SceneObject*> candies = BuildField(world, turn);
  desktop::SceneRenderer renderer(win.renderer);
  desktop::Letterbox box = desktop::Letterbox::Fit(720, 1280, 720, 1280, 720, 1280);
  // Not timed: the first frames rasterise the pictures, bake the tints and make the turned
  // copies (from the second frame a turn is seen, a few dozen a frame), until a frame after
  // that makes nothing new.
  for (int i = 0, made = -1; i < 100 && (i < 2 || made != renderer.sprites().turnsMade()); ++i) {
    made = renderer.sprites().turnsMade();
    renderer.Draw(world, box);
    SDL_RenderPresent(win.renderer);
  }
  const int madeBefore = renderer.sprites().turnsMade();
  long frames = 0, turnedCopies = 0;
  for (auto _ : state) {
    if (turn == Turn::Turning) {
      // A quarter of a degree more each frame: every candy needs a new turned copy.
      float step = 0.25f * float(frames + 1);
      for (int i = 0; i < kSprites; ++i)
        candies[i]->transform().localRotation = engine::Quat::Euler(0, 0, Angle(i) + step);
    }
    renderer.Draw(world, box);
    SDL_RenderPresent(win.renderer);
    ++frames;
    turnedCopies += renderer.stats().turnedCopies;
  }
  state.counters["sprites"] = renderer.stats().sprites;
  state.counters["from_copies"] = frames ? double(turnedCopies) / double(frames) : 0;
  state.counters["new_turns"] =
      frames ? double(renderer.sprites().turnsMade() - madeBefore) / double(frames) : 0;
  state.counters["rasterised"] = renderer.sprites().rasterised();
  state.counters["tints"] = renderer.sprites().tintsMade();
}

void BM_Draw500SpritesTurned(benchmark::State& state) {
  DrawFrames(state, Turn::Turned);
}
void BM_Draw500Sprites(benchmark::State& state) {
  DrawFrames(state, Turn::Upright);
}
void BM_Draw500SpritesTurning(benchmark::State& state) {
  DrawFrames(state, Turn::Turning);
}

BENCHMARK(BM_Draw500SpritesTurned)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Draw500Sprites)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Draw500SpritesTurning)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The console table, and the target's figure again at the end.
class TargetReporter : public benchmark::ConsoleReporter {
 public:
  TargetReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      if (r.benchmark_name().rfind(kTargetName, 0) == 0) {
        ms = r.GetAdjustedRealTime();  // the benchmark's unit is milliseconds
        found = true;
      }
    }
  }
  double ms = 0;
  bool found = false;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TargetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.found)
    std::printf("500 turned sprites, software renderer: %.2f ms a frame (target %.0f ms: %s)\n",
                reporter.ms, kTargetMs, reporter.ms <= kTargetMs ? "met" : "NOT met");
  benchmark::Shutdown();
  return 0;
}
