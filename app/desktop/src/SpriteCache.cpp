#include "gumdrop/desktop/SpriteCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"

namespace gumdrop::desktop {

namespace {
constexpr const char* kLog = "Renderer";

// SDL_image keeps the SVG's aspect and rounds its size up, so a picture asked for at 64 x 64
// may come back 65 x 64; the texture is made exactly the size asked for, so that drawing it is a
// plain copy (much faster than a stretch on the software renderer).
SDL_Surface* ToExactSize(SDL_Surface* s, int width, int height) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!rgba || (rgba->w == width && rgba->h == height)) return rgba;
  SDL_Surface* exact =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (exact && SDL_SoftStretchLinear(rgba, nullptr, exact, nullptr) != 0) {
    SDL_FreeSurface(exact);
    exact = nullptr;
  }
  SDL_FreeSurface(rgba);
  return exact;
}
}  // namespace

SpriteCache::~SpriteCache() {
  for (auto& [file, pic] : pictures_)
    for (auto& [size, e] : pic.sizes) SDL_DestroyTexture(e.texture);
}

size_t SpriteCache::textureCount() const {
  size_t n = 0;
  for (const auto& [file, pic] : pictures_) n += pic.sizes.size();
  return n;
}

void SpriteCache::BeginFrame() {
  ++frame_;
  budget_ = kNewSizesPerFrame;
  if (frame_ % 60 != 0) return;
  for (auto& [file, pic] : pictures_) {
    for (auto it = pic.sizes.begin(); it != pic.sizes.end();) {
      if (frame_ - it->second.lastUsed > kKeepFrames) {
        SDL_DestroyTexture(it->second.texture);
        it = pic.sizes.erase(it);
      } else {
        ++it;
      }
    }
  }
}

SDL_Texture* SpriteCache::Rasterise(const engine::Sprite& sprite, Picture& pic, int width,
                                    int height) {
  std::string file = sprite.file.string();
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  SDL_Surface* surface = nullptr;
  if (rw) surface = pic.svg ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_Load_RW(rw, 0);
  if (rw) SDL_RWclose(rw);
  if (surface && pic.svg) surface = ToExactSize(surface, width, height);
  if (!surface) {
    engine::Log::Error(kLog,
                       "can't draw sprite " + sprite.path + " (" + file + "): " + SDL_GetError());
    pic.broken = true;
    return nullptr;
  }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
  int w = surface->w, h = surface->h;
  SDL_FreeSurface(surface);
  if (!tex) {
    engine::Log::Error(kLog,
                       "can't make a texture for sprite " + sprite.path + ": " + SDL_GetError());
    pic.broken = true;
    return nullptr;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  ++rasterised_;
  Entry& e = pic.sizes[pic.svg ? std::make_pair(width, height) : std::make_pair(w, h)];
  e.texture = tex;
  e.lastUsed = frame_;
  return tex;
}

SDL_Texture* SpriteCache::Nearest(Picture& pic, int width, int height) {
  Entry* best = nullptr;
  long long bestDiff = 0;
  for (auto& [size, e] : pic.sizes) {
    long long d = std::llabs(static_cast<long long>(size.first) * size.second -
                             static_cast<long long>(width) * height);
    if (!best || d < bestDiff) {
      best = &e;
      bestDiff = d;
    }
  }
  if (!best) return nullptr;
  best->lastUsed = frame_;
  return best->texture;
}

SDL_Texture* SpriteCache::Get(const engine::Sprite& sprite, int width, int height) {
  width = std::clamp(width, 1, kMaxSize);
  height = std::clamp(height, 1, kMaxSize);
  auto [it, made] = pictures_.try_emplace(sprite.file.string());
  Picture& pic = it->second;
  if (made) {
    std::string ext = sprite.file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    pic.svg = ext == ".svg";
  }
  if (pic.broken) return nullptr;
  if (!pic.svg) {
    if (pic.sizes.empty()) return Rasterise(sprite, pic, width, height);
    Entry& e = pic.sizes.begin()->second;
    e.lastUsed = frame_;
    return e.texture;
  }
  auto found = pic.sizes.find({width, height});
  if (found != pic.sizes.end()) {
    found->second.lastUsed = frame_;
    return found->second.texture;
  }
  if (budget_ > 0 || pic.sizes.empty()) {
    --budget_;
    return Rasterise(sprite, pic, width, height);
  }
  return Nearest(pic, width, height);
}

}  // namespace gumdrop::desktop
