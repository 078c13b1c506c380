#include "gumdrop/desktop/DesktopApp.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/GameScenes.h"
#include "core/LevelManager.h"
#include "gumdrop/desktop/DemoScene.h"
#include "gumdrop/desktop/ExitReport.h"
#include "gumdrop/desktop/InputFeeder.h"
#include "gumdrop/desktop/Letterbox.h"
#include "gumdrop/desktop/MixerAudioBackend.h"
#include "gumdrop/desktop/OffscreenPacing.h"
#include "gumdrop/desktop/PointerScript.h"
#include "gumdrop/desktop/Replay.h"
#include "gumdrop/desktop/ResidentMemory.h"
#include "gumdrop/desktop/SceneRenderer.h"
#include "gumdrop/desktop/Screenshot.h"
#include "gumdrop/desktop/TextCache.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/Scene2DComponents.h"
#include "gumdrop/engine/Screen.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::desktop {

namespace {

constexpr const char* kLog = "Desktop";
constexpr float kFixedFrame = 1.0f / 60.0f;

// SDL's subsystems for the life of the run, closed in reverse on every way out.
struct SdlSession {
  bool video = false, image = false, ttf = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~SdlSession() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (ttf) TTF_Quit();
    if (image) IMG_Quit();
    if (video) SDL_Quit();
  }
};

int Fail(const std::string& text) {
  std::fprintf(stderr, "gumdrop: %s\n", text.c_str());
  return 1;
}

Letterbox CurrentBox(SDL_Window* window, SDL_Renderer* renderer, int& windowW, int& windowH) {
  int dw = 0, dh = 0;
  SDL_GetWindowSize(window, &windowW, &windowH);
  if (SDL_GetRendererOutputSize(renderer, &dw, &dh) != 0) {
    dw = windowW;
    dh = windowH;
  }
  return Letterbox::Fit(dw, dh, windowW, windowH, engine::Screen::kDefaultWidth,
                        engine::Screen::kDefaultHeight);
}

}  // namespace

int DesktopApp::Run(const AppOptions& options) {
  if (options.help) {
    std::fputs(AppOptions::Usage(), stdout);
    return 0;
  }
  // Text is part of every screen: without the default face there is nothing sensible to show.
  if (auto face = TextCache::FindFace(TextCache::kDefaultFace); !face) return Fail(face.error());

  SdlSession sdl;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // the mouse is fed as the mouse only
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return Fail(std::string("can't open a window: ") + SDL_GetError() +
                "\nwithout a display, take a screenshot instead:\n"
                "  SDL_VIDEODRIVER=offscreen gumdrop --frames 120 --screenshot gumdrop.png");
  sdl.video = true;
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
    return Fail(std::string("SDL_image has no PNG support: ") + IMG_GetError());
  sdl.image = true;
  if (TTF_Init() != 0) return Fail(std::string("SDL_ttf: ") + TTF_GetError());
  sdl.ttf = true;

  sdl.window =
      SDL_CreateWindow("Gumdrop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                       options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!sdl.window) return Fail(std::string("can't open a window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(sdl.window, 180, 320);
  // A counted run (tests, screenshots) never waits for the display.
  const bool counted = options.frames > 0;
  Uint32 flags = SDL_RENDERER_ACCELERATED | (counted ? 0 : SDL_RENDERER_PRESENTVSYNC);
  sdl.renderer = SDL_CreateRenderer(sdl.window, -1, flags);
  if (!sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl.renderer) return Fail(std::string("can't draw in the window: ") + SDL_GetError());
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl.renderer, &info);
  const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  OffscreenPacing pacing(sdl.renderer);
  engine::Log::Info(kLog, std::string("video ") + SDL_GetCurrentVideoDriver() + ", renderer " +
                              info.name + (vsync ? " (vsync)" : "") +
                              (pacing.active() ? std::string(" (") + pacing.how() + ")" : ""));

  int exitCode = 0;
  {
    auto world = std::make_unique<engine::World>();
    core::RegisterGameTypes();
    core::RegisterGameScenes(*world);
    RegisterDemoScene(*world);
    engine::InstallScene2DServices(*world);
    MixerAudioBackend* audio = InstallAudio(*world);
    SceneRenderer renderer(sdl.renderer);
    InputFeeder feeder;

    int windowW = 0, windowH = 0;
    Letterbox box = CurrentBox(sdl.window, sdl.renderer, windowW, windowH);
    world->Service<engine::Screen>().SetSize(box.width, box.height);

    if (options.level > 0) {
      // The level controller opens this level at once instead of the map, for this run.
      engine::Settings::SetInt("OpenLevel", options.level);
      engine::Settings::SetInt("OpenLevelTest", 1);
      engine::Log::Info(kLog, "opening level " + std::to_string(options.level));
    }
    if (options.seed >= 0) engine::Random::Shared().Seed(static_cast<uint32_t>(options.seed));
    Replay replay;
    if (!options.replay.empty()) {
      auto loaded = Replay::Load(options.replay);
      if (!loaded) return Fail(loaded.error());
      replay = std::move(loaded).value();
    }
    PointerScript pointer;
    if (!options.input.empty()) {
      // Positions are checked against the picture a screenshot of this window would have.
      int pw = 0, ph = 0;
      if (SDL_GetRendererOutputSize(sdl.renderer, &pw, &ph) != 0) {
        pw = windowW;
        ph = windowH;
      }
      auto loaded = PointerScript::Load(options.input, pw, ph);
      if (!loaded) return Fail(loaded.error());
      pointer = std::move(loaded).value();
    }
    world->LoadSceneImmediate(options.demo ? kDemoSceneName : "main");

    int refresh = 60;
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(sdl.window, &mode) == 0 && mode.refresh_rate > 0)
      refresh = mode.refresh_rate;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    bool wasFocused = true;
    // Each change of the game's state is logged with its frame, so a scripted run can be
    // timed against what the game did.
    level::GameState lastState = core::LevelManager::GetGameStatus();

    for (int frame = 0;; ++frame) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) feeder.Handle(e, *world, box, windowW, windowH);
      if (feeder.focused() != wasFocused) {
        wasFocused = feeder.focused();
        if (audio) wasFocused ? audio->Resume() : audio->Suspend();
      }
      if (feeder.quitRequested() || world->quitRequested()) break;

      Letterbox now = CurrentBox(sdl.window, sdl.renderer, windowW, windowH);
      if (now.width != box.width || now.height != box.height)
        world->Service<engine::Screen>().SetSize(now.width, now.height);
      box = now;

      Uint64 tick = SDL_GetPerformanceCounter();
      // A replay steps the fixed frame its swaps were numbered by, so it plays to the same end
      // as the run it was written from (the simulator's, at 1/60 s) whatever the display does.
      float dt = counted || !replay.steps().empty() ? kFixedFrame
                                                    : float(double(tick - last) / double(freq));
      last = tick;
      replay.Apply(frame);
      pointer.Apply(frame, feeder, *world, box, windowW, windowH);
      world->Step(dt > 0 ? dt : kFixedFrame);
      if (world->quitRequested()) break;
      if (const level::GameState state = core::LevelManager::GetGameStatus(); state != lastState) {
        lastState = state;
        engine::Log::Info(kLog, "frame " + std::to_string(frame) + ": state " +
                                    std::string(level::EnumName(state)));
      }

      renderer.Draw(*world, box);
      const bool lastFrame = counted && frame + 1 >= options.frames;
      if (lastFrame && !options.screenshot.empty()) {
        engine::Status st = WriteScreenshot(sdl.renderer, options.screenshot);
        if (!st) {
          exitCode = Fail(st.error());
        } else {
          int w = 0, h = 0;
          SDL_GetRendererOutputSize(sdl.renderer, &w, &h);
          std::printf("screenshot: %s (%dx%d, after %d frames)\n", options.screenshot.c_str(), w, h,
                      options.frames);
        }
      }
      SDL_RenderPresent(sdl.renderer);
      pacing.AfterPresent();
      if (options.memoryEvery > 0 && (frame + 1) % options.memoryEvery == 0) {
        engine::Result<long> kb = ResidentKilobytes();
        if (!kb) {
          exitCode = Fail(kb.error());
          break;
        }
        std::printf("memory: frame %d resident %ld KB\n", frame + 1, *kb);
      }
      if (lastFrame) break;
      if (!counted) {
        // Not every renderer that says vsync waits for the display (software ones don't): a
        // frame that came back early waits out the rest of the display's frame.
        double spent = double(SDL_GetPerformanceCounter() - tick) / double(freq);
        double rest = 1.0 / refresh - spent;
        if (rest > 0.002) SDL_Delay(Uint32(rest * 1000));
      }
    }
    if (!replay.steps().empty())
      std::printf("replay: %d of %zu swaps taken\n", replay.taken(), replay.steps().size());

    if (!pointer.steps().empty())
      std::printf("input: %d of %zu pointer lines fed\n", pointer.fed(), pointer.steps().size());

    if (!options.demo) {
      // Read while the level is still there: tearing the world down takes the controller.
      ExitReport report = ExitReport::FromGame();
      std::printf("%s\n", report.Line().c_str());
      std::fflush(stdout);
      if (!options.report.empty()) {
        engine::Status written = report.WriteJson(options.report);
        if (!written) exitCode = Fail("report " + written.error());
      }
      // A level asked for on the command line is for this run only.
      if (options.level > 0 && engine::Settings::GetInt("OpenLevelTest", 0) == 1)
        engine::Settings::SetInt("OpenLevelTest", 0);
      engine::Status saved = engine::Settings::Save();
      if (!saved) engine::Log::Error(kLog, "settings not saved: " + saved.error());
    }
    world.reset();  // the audio backend closes the device here, before SDL goes
  }
  return exitCode;
}

}  // namespace gumdrop::desktop
