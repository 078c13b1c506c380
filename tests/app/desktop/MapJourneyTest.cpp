// A player's first level, drawn as the window draws it: the map with only level 1 open, a tap on
// level 1, its start menu, play, a win, and the map again with level 2 open and the marker walked
// onto it. The pictures are kept in the build folder (map-first-launch.png, map-after-win.png) and
// their colours are read at the buttons. A second launch on the same progress finds the marker on
// level 2 at once.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "RenderRig.h"
#include "core/LevelManager.h"
#include "gumdrop/desktop/Letterbox.h"
#include "gumdrop/desktop/SceneRenderer.h"
#include "gumdrop/desktop/Screenshot.h"
#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Settings.h"
#include "map/LevelsMap.h"
#include "map/MapCamera.h"
#include "map/MapLevel.h"
#include "map/WaypointsMover.h"
#include "support/GameHarness.h"
#include "support/WinProgress.h"

namespace gumdrop::desktop {
namespace {

using engine::Vec2;
using engine::Vec3;
using map::LevelsMap;
using testing_support::Rgb;

// The colours of our map's pictures (Sprites/Map).
const Rgb kOpenButton{0xff, 0x98, 0x00}, kLockedButton{0x90, 0xa4, 0xae}, kMarker{0xe9, 0x1e, 0x63},
    kStar{0xff, 0xd6, 0x00};

// Draws a game's frame the size of the phone's screen (720 x 1280) with the desktop renderer.
class Window {
 public:
  Window() {
    TTF_Init();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    scene_ = std::make_unique<SceneRenderer>(renderer_);
    box_ = Letterbox::Fit(720, 1280, 720, 1280, 720, 1280);
  }
  ~Window() {
    scene_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    TTF_Quit();
  }
  void Draw(engine::World& world, const std::string& keepAs) {
    engine::World::Scope in(world);
    scene_->Draw(world, box_);
    SDL_RenderFlush(renderer_);
    const std::string file = std::string(GUMDROP_TEST_BINARY_DIR) + "/" + keepAs;
    engine::Status st = WriteScreenshot(renderer_, file);
    EXPECT_TRUE(st) << st.error();
    std::printf("screenshot: %s\n", file.c_str());
  }
  // The colour drawn at a world point seen through the map's camera.
  Rgb At(Vec3 world) const {
    const Vec3 s = LevelsMap::_instance->MapCamera->Camera->WorldToScreenPoint(world);
    const int x = static_cast<int>(s.x), y = 1279 - static_cast<int>(s.y);
    EXPECT_TRUE(x >= 0 && x < 720 && y >= 0 && y < 1280) << "off the screen: " << x << ", " << y;
    Uint32 p = static_cast<const Uint32*>(surface_->pixels)[y * (surface_->pitch / 4) + x];
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(p, surface_->format, &r, &g, &b);
    return {r, g, b};
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SceneRenderer> scene_;
  Letterbox box_;
};

map::MapLevel& Button(int level) {
  map::MapLevel* b = LevelsMap::_instance->GetLevel(level);
  EXPECT_NE(b, nullptr);
  return *b;
}

// A point on the button's face, clear of its number.
Vec3 Face(int level) {
  return Button(level).transform().position() + Vec3{-0.4f, -0.15f, 0};
}

// A point on the marker's body, clear of its eyes.
Vec3 MarkerBody() {
  return LevelsMap::_instance->WaypointsMover->transform().position() + Vec3{-0.25f, -0.2f, 0};
}

std::string Describe(Rgb c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

TEST(MapJourney, WinningLevelOneOpensLevelTwoAndTheMarkerWalksThereAndStaysAfterARestart) {
  std::map<std::string, int> kept;  // the progress a second launch finds
  {
    harness::GameHarness game;
    Window window;
    game.SetLives(5);
    core::LevelManager::OnWin.Subscribe([] {
      core::LevelManager* lm = core::LevelManager::THIS;
      harness::WriteWinProgress(lm->currentLevel, lm->stars, level::LevelState::Score);
    });

    window.Draw(game.world(), "map-first-launch.png");
    EXPECT_TRUE(window.At(Face(1)).Near(kOpenButton)) << Describe(window.At(Face(1)));
    EXPECT_TRUE(window.At(Face(2)).Near(kLockedButton)) << Describe(window.At(Face(2)));
    EXPECT_TRUE(window.At(MarkerBody()).Near(kMarker)) << "the marker stands on level 1";

    // The player taps level 1 and plays it.
    const Vec3 one = LevelsMap::_instance->MapCamera->Camera->WorldToScreenPoint(
        Button(1).transform().position());
    game.PointerDown(one.xy());
    game.PointerUp(one.xy());
    game.Step();
    ASSERT_TRUE(game.MenuShowing("MenuPlay"));
    ASSERT_TRUE(game.PressPlay("MenuPlay"));
    ASSERT_TRUE(game.StepUntilState(level::GameState::Playing));
    EXPECT_EQ(game.levelManager()->currentLevel, 1);

    // A scripted win with two stars, then the completion menu is closed: back to the map.
    core::LevelManager* lm = game.levelManager();
    lm->stars = 2;
    level::LevelState::Score = 1500;
    lm->SetGameStatus(level::GameState::PreWinAnimations);
    ASSERT_TRUE(game.StepUntilState(level::GameState::Win));
    ASSERT_TRUE(game.PressClose("MenuComplete"));
    ASSERT_TRUE(game.StepUntil([lm, &game] { return game.levelManager() != lm; }, 60));
    ASSERT_TRUE(game.StepUntil([] {
      LevelsMap* m = LevelsMap::_instance;
      return m && m->CharacterLevel && !m->WaypointsMover->IsMoving();
    }));
    EXPECT_EQ(LevelsMap::_instance->CharacterLevel.get(), &Button(2)) << "the marker walked";
    EXPECT_EQ(game.GetInt("Level.001.StarsCount"), 2);
    // Reaching the next level after a win offers it at once; the player closes the offer to
    // look at the map.
    ASSERT_TRUE(game.MenuShowing("MenuPlay"));
    EXPECT_EQ(game.GetInt("OpenLevel"), 2);
    ASSERT_TRUE(game.PressClose("MenuPlay"));
    game.Step();

    window.Draw(game.world(), "map-after-win.png");
    EXPECT_TRUE(window.At(Face(1)).Near(kOpenButton)) << Describe(window.At(Face(1)));
    EXPECT_TRUE(window.At(Face(2)).Near(kOpenButton))
        << "level 2 is open now: " << Describe(window.At(Face(2)));
    EXPECT_TRUE(window.At(Face(3)).Near(kLockedButton)) << Describe(window.At(Face(3)));
    EXPECT_TRUE(window.At(MarkerBody()).Near(kMarker)) << "the marker stands on level 2";
    EXPECT_TRUE(window.At(Button(1).Star1->transform().position()).Near(kStar));
    EXPECT_TRUE(window.At(Button(1).Star2->transform().position()).Near(kStar));
    EXPECT_FALSE(Button(1).Star3->activeSelf()) << "two stars were won";

    for (const char* key : {"Level.001.StarsCount", "Score1", "ReachedLevel"})
      kept[key] = game.GetInt(key);
  }

  // The program starts again on the progress it saved.
  harness::GameHarness::Options again;
  again.presetSettings = [kept] {
    for (const auto& [key, value] : kept) engine::Settings::SetInt(key, value);
  };
  harness::GameHarness game(again);
  EXPECT_FALSE(Button(2).IsLocked);
  EXPECT_TRUE(Button(3).IsLocked);
  EXPECT_EQ(Button(1).StarsCount, 2) << "the stars are kept";
  EXPECT_EQ(LevelsMap::_instance->CharacterLevel.get(), &Button(2))
      << "the marker is where the player stands";
}

}  // namespace
}  // namespace gumdrop::desktop
