#include "gumdrop/desktop/SpriteCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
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
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!argb || (argb->w == width && argb->h == height)) return argb;
  SDL_Surface* exact =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (exact && SDL_SoftStretchLinear(argb, nullptr, exact, nullptr) != 0) {
    SDL_FreeSurface(exact);
    exact = nullptr;
  }
  SDL_FreeSurface(argb);
  return exact;
}

uint8_t Byte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Texture* MakeTexture(SDL_Renderer* r, SDL_Surface* s) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  }
  return t;
}
}  // namespace

void SpriteCache::Release(Entry& e) {
  if (e.texture) SDL_DestroyTexture(e.texture);
  if (e.pixels) SDL_FreeSurface(e.pixels);
  e = {};
}

SpriteCache::~SpriteCache() {
  for (auto& [file, pic] : pictures_) {
    for (auto& [size, e] : pic.sizes) Release(e);
    for (auto& [key, e] : pic.tints) Release(e);
  }
}

size_t SpriteCache::textureCount() const {
  size_t n = 0;
  for (const auto& [file, pic] : pictures_) n += pic.sizes.size() + pic.tints.size();
  return n;
}

void SpriteCache::BeginFrame() {
  ++frame_;
  budget_ = kNewSizesPerFrame;
  tintBudget_ = kNewTintsPerFrame;
  if (frame_ % 30 != 0) return;
  auto sweep = [this](auto& entries, uint64_t keep) {
    for (auto it = entries.begin(); it != entries.end();) {
      if (frame_ - it->second.lastUsed > keep) {
        Release(it->second);
        it = entries.erase(it);
      } else {
        ++it;
      }
    }
  };
  for (auto& [file, pic] : pictures_) {
    sweep(pic.sizes, kKeepFrames);
    sweep(pic.tints, kKeepTintFrames);
  }
}

SpriteCache::Entry* SpriteCache::Rasterise(const engine::Sprite& sprite, Picture& pic, int width,
                                           int height) {
  std::string file = sprite.file.string();
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  SDL_Surface* surface = nullptr;
  if (rw) surface = pic.svg ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_Load_RW(rw, 0);
  if (rw) SDL_RWclose(rw);
  if (surface) {
    if (pic.svg) {
      surface = ToExactSize(surface, width, height);
    } else {
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(surface);
      surface = argb;
    }
  }
  if (!surface) {
    engine::Log::Error(kLog,
                       "can't draw sprite " + sprite.path + " (" + file + "): " + SDL_GetError());
    pic.broken = true;
    return nullptr;
  }
  SDL_Texture* tex = MakeTexture(renderer_, surface);
  if (!tex) {
    engine::Log::Error(kLog,
                       "can't make a texture for sprite " + sprite.path + ": " + SDL_GetError());
    SDL_FreeSurface(surface);
    pic.broken = true;
    return nullptr;
  }
  ++rasterised_;
  Entry& e = pic.sizes[pic.svg ? Size{width, height} : Size{surface->w, surface->h}];
  e.texture = tex;
  e.lastUsed = frame_;
  if (bake_)
    e.pixels = surface;
  else
    SDL_FreeSurface(surface);
  return &e;
}

SpriteCache::Entry* SpriteCache::Nearest(Picture& pic, int width, int height) {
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
  if (best) best->lastUsed = frame_;
  return best;
}

SpriteCache::Entry* SpriteCache::Base(const engine::Sprite& sprite, Picture& pic, int width,
                                      int height) {
  if (pic.broken) return nullptr;
  if (!pic.svg) {
    if (pic.sizes.empty()) return Rasterise(sprite, pic, width, height);
    Entry& e = pic.sizes.begin()->second;
    e.lastUsed = frame_;
    return &e;
  }
  auto found = pic.sizes.find({width, height});
  if (found != pic.sizes.end()) {
    found->second.lastUsed = frame_;
    return &found->second;
  }
  if (budget_ > 0 || pic.sizes.empty()) {
    --budget_;
    return Rasterise(sprite, pic, width, height);
  }
  return Nearest(pic, width, height);
}

SDL_Texture* SpriteCache::Get(const engine::Sprite& sprite, int width, int height) {
  return Get(sprite, width, height, engine::Color::White()).texture;
}

SpriteCache::Lookup SpriteCache::Get(const engine::Sprite& sprite, int width, int height,
                                     engine::Color tint) {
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
  Entry* base = Base(sprite, pic, width, height);
  if (!base) return {};
  const uint8_t r = Byte(tint.r), g = Byte(tint.g), b = Byte(tint.b), a = Byte(tint.a);
  if (r == 255 && g == 255 && b == 255 && a == 255) return {base->texture, true};
  if (!bake_ || !base->pixels) return {base->texture, false};

  // The tint belongs to the base picture actually used (a stand-in size while rationed).
  Size size{base->pixels->w, base->pixels->h};
  TintKey key{size.first, size.second,
              uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a};
  auto found = pic.tints.find(key);
  if (found != pic.tints.end()) {
    found->second.lastUsed = frame_;
    return {found->second.texture, true};
  }
  if (tintBudget_ <= 0) return {base->texture, false};
  --tintBudget_;
  SDL_Surface* src = base->pixels;
  SDL_Surface* dst =
      SDL_CreateRGBSurfaceWithFormat(0, src->w, src->h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!dst) return {base->texture, false};
  for (int y = 0; y < src->h; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) +
                                                       y * src->pitch);
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch);
    for (int x = 0; x < src->w; ++x) {
      uint32_t p = in[x];
      uint32_t pa = (p >> 24) * a / 255, pr = ((p >> 16) & 255) * r / 255;
      uint32_t pg = ((p >> 8) & 255) * g / 255, pb = (p & 255) * b / 255;
      out[x] = pa << 24 | pr << 16 | pg << 8 | pb;
    }
  }
  SDL_Texture* tex = MakeTexture(renderer_, dst);
  SDL_FreeSurface(dst);
  if (!tex) return {base->texture, false};
  ++tintsMade_;
  Entry& e = pic.tints[key];
  e.texture = tex;
  e.lastUsed = frame_;
  return {tex, true};
}

}  // namespace gumdrop::desktop
