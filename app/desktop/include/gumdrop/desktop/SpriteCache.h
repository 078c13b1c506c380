// Sprite pictures as textures, drawn once per pixel size and kept.
//
// An SVG is rasterised at the exact size it is drawn at, so it stays sharp at any scale; a PNG
// is loaded once at its own size and stretched. While something changes size every frame (a
// scale tween) rasterising each new size would cost more than it shows, so each frame may make
// only a few new sizes; past that budget the nearest size already made is stretched instead, and
// the exact one follows in a later frame. Textures unused for a while are released.
//
// Tints: a renderer that draws in software blends a tinted picture several times slower than a
// plain one, so with `bakeTints` the cache also keeps the picture with the colour (and alpha)
// already multiplied in, one texture per size and colour, made from the kept picture without
// rasterising again. Colours that change every frame (a fade) soon run past the few new tints a
// frame may make and are drawn tinted the slow way meanwhile. A GPU tints for nothing, so
// accelerated renderers don't bake.
//
// Turns: a software renderer turns a picture pixel by pixel every time it is drawn turned or
// mirrored, so with `bakeTints` the cache also keeps turned copies: the picture at its size,
// tinted, mirrored and turned (to a quarter of a degree) about its pivot, resampled once with
// smooth edges into a texture the size of its turned bounds, which is then drawn as a plain copy.
// A copy is made only for a turn asked for in two frames running: a sprite that keeps turning
// (or fading) would make a copy every frame and use it once, which costs more than turning it
// while drawing. Each frame may make only a few, and their total size is capped; meanwhile a
// sprite is turned the slow way while drawn.
//
// A sprite whose file can't be read is logged once and then drawn as nothing.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "gumdrop/engine/Math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace gumdrop::engine {
struct Sprite;
}

namespace gumdrop::desktop {

class SpriteCache {
 public:
  static constexpr int kNewSizesPerFrame = 8;
  static constexpr int kNewTintsPerFrame = 64;
  static constexpr uint64_t kKeepFrames = 300;  // unused this long: released
  static constexpr uint64_t kKeepTintFrames = 120;
  static constexpr int kMaxSize = 4096;
  static constexpr int kNewTurnsPerFrame = 32;
  static constexpr uint64_t kKeepTurnFrames = 60;
  static constexpr size_t kMaxTurnedBytes = size_t(32) << 20;  // all turned copies together
  static constexpr int kTurnSteps = 4;                         // turns kept per degree

  /// A turned copy: its texture and where it goes, from the top-left of the unturned rectangle.
  struct Turned {
    SDL_Texture* texture = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
  };

  /// What to draw: the texture, and whether the colour asked for is already in it (else the
  /// caller tints it at draw time).
  struct Lookup {
    SDL_Texture* texture = nullptr;
    bool tinted = false;
  };

  SpriteCache(SDL_Renderer* renderer, bool bakeTints) : renderer_(renderer), bake_(bakeTints) {}
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  /// The sprite's texture for drawing at `width x height` pixels (each clamped to 1..kMaxSize),
  /// or null when the picture can't be read.
  SDL_Texture* Get(const engine::Sprite& sprite, int width, int height);
  /// The same, with `tint` (colour times alpha) baked in when the cache bakes tints and the
  /// frame's budget allows.
  Lookup Get(const engine::Sprite& sprite, int width, int height, engine::Color tint);
  /// The sprite drawn at `width x height`, tinted, mirrored by the flips, turned by `angle`
  /// degrees clockwise (picture y down) about (pivotX, pivotY) from the top-left of its unturned
  /// rectangle, as one texture to copy as it is. Null when the cache doesn't bake, the picture
  /// is not yet made at that size, or this frame's budget (or the total cap) is spent: then
  /// the caller turns the plain texture itself.
  Turned GetTurned(const engine::Sprite& sprite, int width, int height, engine::Color tint,
                   double angle, float pivotX, float pivotY, bool flipX, bool flipY);
  /// Starts a frame: refills the budget of new sizes and releases stale textures.
  void BeginFrame();

  /// Rasterisations since start (for tests and the benchmark).
  int rasterised() const { return rasterised_; }
  /// Tinted textures made since start.
  int tintsMade() const { return tintsMade_; }
  /// Turned copies made since start, and the bytes of those kept now.
  int turnsMade() const { return turnsMade_; }
  size_t turnedBytes() const { return turnedBytes_; }
  /// Caps the bytes of all turned copies together (kMaxTurnedBytes unless set).
  void SetTurnedBytesCap(size_t bytes) { turnedCap_ = bytes; }
  size_t textureCount() const;
  bool bakesTints() const { return bake_; }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    SDL_Surface* pixels = nullptr;  // kept to bake tints from (only when baking)
    uint64_t lastUsed = 0;
  };
  using Size = std::pair<int, int>;
  using TintKey = std::tuple<int, int, uint32_t>;  // size and packed RGBA
  struct TurnKey {
    int width, height;
    uint32_t rgba;
    int angle;           // in 1/kTurnSteps of a degree, 0 up to a whole turn
    int pivotX, pivotY;  // in 1/16 of a pixel
    int flips;
    auto operator<=>(const TurnKey&) const = default;
  };
  struct TurnEntry {
    Entry entry;
    Turned turned;
    size_t bytes = 0;
  };
  struct Picture {
    bool svg = true;
    bool broken = false;
    std::map<Size, Entry> sizes;  // PNG: one entry at its own size
    std::map<TintKey, Entry> tints;
    std::map<TurnKey, TurnEntry> turns;
    std::map<TurnKey, uint64_t> asked;  // turns not kept yet: the frame each was last asked for
  };
  Picture& PictureFor(const engine::Sprite& sprite);
  Entry* Base(const engine::Sprite& sprite, Picture& pic, int width, int height);
  Entry* Rasterise(const engine::Sprite& sprite, Picture& pic, int width, int height);
  Entry* Nearest(Picture& pic, int width, int height);
  static void Release(Entry& e);

  SDL_Renderer* renderer_;
  bool bake_;
  std::map<std::string, Picture> pictures_;  // by file
  uint64_t frame_ = 0;
  int budget_ = kNewSizesPerFrame;
  int tintBudget_ = kNewTintsPerFrame;
  int turnBudget_ = kNewTurnsPerFrame;
  int rasterised_ = 0;
  int tintsMade_ = 0;
  int turnsMade_ = 0;
  size_t turnedBytes_ = 0;
  size_t turnedCap_ = kMaxTurnedBytes;
};

}  // namespace gumdrop::desktop
