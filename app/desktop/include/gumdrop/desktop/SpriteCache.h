// Sprite pictures as textures, drawn once per pixel size and kept.
//
// An SVG is rasterised at the exact size it is drawn at, so it stays sharp at any scale; a PNG
// is loaded once at its own size and stretched. While something changes size every frame (a
// scale tween) rasterising each new size would cost more than it shows, so each frame may make
// only a few new sizes; past that budget the nearest size already made is stretched instead, and
// the exact one follows in a later frame. Textures unused for a while are released.
//
// A sprite whose file can't be read is logged once and then drawn as nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

struct SDL_Renderer;
struct SDL_Texture;

namespace gumdrop::engine {
struct Sprite;
}

namespace gumdrop::desktop {

class SpriteCache {
 public:
  static constexpr int kNewSizesPerFrame = 8;
  static constexpr uint64_t kKeepFrames = 300;  // unused this long: released
  static constexpr int kMaxSize = 4096;

  explicit SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  /// The sprite's texture for drawing at `width x height` pixels (each clamped to 1..kMaxSize),
  /// or null when the picture can't be read.
  SDL_Texture* Get(const engine::Sprite& sprite, int width, int height);
  /// Starts a frame: refills the budget of new sizes and releases stale textures.
  void BeginFrame();

  /// Rasterisations since start (for tests and the benchmark).
  int rasterised() const { return rasterised_; }
  size_t textureCount() const;

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    uint64_t lastUsed = 0;
  };
  struct Picture {
    bool svg = true;
    bool broken = false;
    std::map<std::pair<int, int>, Entry> sizes;  // PNG: one entry at its own size
  };
  SDL_Texture* Rasterise(const engine::Sprite& sprite, Picture& pic, int width, int height);
  SDL_Texture* Nearest(Picture& pic, int width, int height);

  SDL_Renderer* renderer_;
  std::map<std::string, Picture> pictures_;  // by file
  uint64_t frame_ = 0;
  int budget_ = kNewSizesPerFrame;
  int rasterised_ = 0;
};

}  // namespace gumdrop::desktop
