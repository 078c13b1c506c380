#include "gumdrop/desktop/SpriteCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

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

// Where a picture of w x h turned by (c, s) = (cos, sin) about (px, py) lies, from its unturned
// top-left, with a clear pixel all round for the smoothed edge.
struct Bounds {
  int x, y, width, height;
};
Bounds TurnedBounds(int w, int h, double c, double s, double px, double py) {
  double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
  for (double qx : {0.0, double(w)}) {
    for (double qy : {0.0, double(h)}) {
      double x = px + c * (qx - px) - s * (qy - py), y = py + s * (qx - px) + c * (qy - py);
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  int x0 = int(std::floor(minX + 1e-9)) - 1, y0 = int(std::floor(minY + 1e-9)) - 1;
  int x1 = int(std::ceil(maxX - 1e-9)) + 1, y1 = int(std::ceil(maxY - 1e-9)) + 1;
  return {x0, y0, x1 - x0, y1 - y0};
}

// The picture `src` (ARGB, straight alpha) drawn at w x h, mirrored, then turned clockwise by
// (c, s) about (px, py), with the tint multiplied in, into a new surface of `b`'s size. Each
// pixel samples the picture at its centre between its four nearest texels, weighted by their
// alpha so clear texels lend no colour; outside the picture is clear, which smooths the edges.
SDL_Surface* TurnPicture(const SDL_Surface* src, int w, int h, const uint8_t tint[4], double c,
                         double s, double px, double py, bool fx, bool fy, const Bounds& b) {
  SDL_Surface* out =
      SDL_CreateRGBSurfaceWithFormat(0, b.width, b.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  const int sw = src->w, sh = src->h;
  const double kx = double(sw) / w, ky = double(sh) / h;
  // Texel coordinates (u, v) are affine in the output pixel (i, j): u = u0 + i*ui + j*uj.
  auto map = [&](double x, double y, double& u, double& v) {
    double dx = x - px, dy = y - py;
    double qx = px + c * dx + s * dy, qy = py - s * dx + c * dy;
    if (fx) qx = w - qx;
    if (fy) qy = h - qy;
    u = qx * kx - 0.5;
    v = qy * ky - 0.5;
  };
  double u0, v0, u1, v1, u2, v2;
  map(b.x + 0.5, b.y + 0.5, u0, v0);
  map(b.x + 1.5, b.y + 0.5, u1, v1);
  map(b.x + 0.5, b.y + 1.5, u2, v2);
  const double ui = u1 - u0, vi = v1 - v0, uj = u2 - u0, vj = v2 - v0;
  const auto* in = static_cast<const uint8_t*>(src->pixels);
  auto texel = [&](int x, int y) -> uint32_t {
    if (x < 0 || y < 0 || x >= sw || y >= sh) return 0;
    return reinterpret_cast<const uint32_t*>(in + y * src->pitch)[x];
  };
  for (int j = 0; j < b.height; ++j) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + j * out->pitch);
    for (int i = 0; i < b.width; ++i) {
      double u = u0 + i * ui + j * uj, v = v0 + i * vi + j * vj;
      row[i] = 0;
      if (u <= -1 || v <= -1 || u >= sw || v >= sh) continue;
      int x = int(std::floor(u)), y = int(std::floor(v));
      double tx = u - x, ty = v - y;
      double a = 0, r = 0, g = 0, bl = 0;
      auto add = [&](uint32_t p, double weight) {
        double pa = double(p >> 24) * weight;
        a += pa;
        r += pa * double((p >> 16) & 255);
        g += pa * double((p >> 8) & 255);
        bl += pa * double(p & 255);
      };
      add(texel(x, y), (1 - tx) * (1 - ty));
      add(texel(x + 1, y), tx * (1 - ty));
      add(texel(x, y + 1), (1 - tx) * ty);
      add(texel(x + 1, y + 1), tx * ty);
      if (a < 0.5 / 255) continue;
      auto channel = [](double value, uint8_t t) {
        return uint32_t(std::clamp(std::lround(value * t / 255.0), 0L, 255L));
      };
      row[i] = channel(a, tint[3]) << 24 | channel(r / a, tint[0]) << 16 |
               channel(g / a, tint[1]) << 8 | channel(bl / a, tint[2]);
    }
  }
  return out;
}

// Cuts the clear rows and columns off the edges of a turned picture (a turned candy's bounds
// hold clear corners), moving `b` with it: a software blit visits every pixel of what it copies.
SDL_Surface* TrimClear(SDL_Surface* s, Bounds& b) {
  int left = s->w, right = -1, top = s->h, bottom = -1;
  for (int y = 0; y < s->h; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      if ((row[x] >> 24) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) left = right = top = bottom = 0;  // nothing shows: one clear pixel
  if (left == 0 && top == 0 && right == s->w - 1 && bottom == s->h - 1) return s;
  SDL_Surface* cut = SDL_CreateRGBSurfaceWithFormat(0, right - left + 1, bottom - top + 1, 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
  if (!cut) return s;
  for (int y = 0; y < cut->h; ++y)
    std::memcpy(static_cast<uint8_t*>(cut->pixels) + y * cut->pitch,
                static_cast<uint8_t*>(s->pixels) + (y + top) * s->pitch + left * 4,
                size_t(cut->w) * 4);
  SDL_FreeSurface(s);
  b = {b.x + left, b.y + top, cut->w, cut->h};
  return cut;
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

SpriteCache::Picture& SpriteCache::PictureFor(const engine::Sprite& sprite) {
  auto [it, made] = pictures_.try_emplace(sprite.file.string());
  Picture& pic = it->second;
  if (made) {
    std::string ext = sprite.file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    pic.svg = ext == ".svg";
  }
  return pic;
}

void SpriteCache::Release(Entry& e) {
  if (e.texture) SDL_DestroyTexture(e.texture);
  if (e.pixels) SDL_FreeSurface(e.pixels);
  e = {};
}

SpriteCache::~SpriteCache() {
  for (auto& [file, pic] : pictures_) {
    for (auto& [size, e] : pic.sizes) Release(e);
    for (auto& [key, e] : pic.tints) Release(e);
    for (auto& [key, t] : pic.turns) Release(t.entry);
  }
}

size_t SpriteCache::textureCount() const {
  size_t n = 0;
  for (const auto& [file, pic] : pictures_)
    n += pic.sizes.size() + pic.tints.size() + pic.turns.size();
  return n;
}

void SpriteCache::BeginFrame() {
  ++frame_;
  budget_ = kNewSizesPerFrame;
  tintBudget_ = kNewTintsPerFrame;
  turnBudget_ = kNewTurnsPerFrame;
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
    for (auto it = pic.asked.begin(); it != pic.asked.end();)
      it = frame_ - it->second > 1 ? pic.asked.erase(it) : std::next(it);
    for (auto it = pic.turns.begin(); it != pic.turns.end();) {
      if (frame_ - it->second.entry.lastUsed > kKeepTurnFrames) {
        turnedBytes_ -= it->second.bytes;
        Release(it->second.entry);
        it = pic.turns.erase(it);
      } else {
        ++it;
      }
    }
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
  Picture& pic = PictureFor(sprite);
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

SpriteCache::Turned SpriteCache::GetTurned(const engine::Sprite& sprite, int width, int height,
                                           engine::Color tint, double angle, float pivotX,
                                           float pivotY, bool flipX, bool flipY) {
  if (!bake_) return {};
  width = std::clamp(width, 1, kMaxSize);
  height = std::clamp(height, 1, kMaxSize);
  Picture& pic = PictureFor(sprite);
  Entry* base = Base(sprite, pic, width, height);
  if (!base || !base->pixels) return {};
  // An SVG stood in for by another size while new sizes are rationed: not worth keeping turned.
  if (pic.svg && (base->pixels->w != width || base->pixels->h != height)) return {};

  constexpr int kWhole = 360 * kTurnSteps;
  long steps = std::lround(angle * kTurnSteps) % kWhole;
  if (steps < 0) steps += kWhole;
  const uint8_t rgba[4] = {Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
  TurnKey key{width,
              height,
              uint32_t(rgba[0]) << 24 | uint32_t(rgba[1]) << 16 | uint32_t(rgba[2]) << 8 | rgba[3],
              int(steps),
              int(std::lround(pivotX * 16)),
              int(std::lround(pivotY * 16)),
              (flipX ? 1 : 0) | (flipY ? 2 : 0)};
  auto found = pic.turns.find(key);
  if (found != pic.turns.end()) {
    found->second.entry.lastUsed = frame_;
    return found->second.turned;
  }
  // Asked for in the frame before too: a turn that holds, worth a copy.
  auto [asked, first] = pic.asked.try_emplace(key, frame_);
  bool held = !first && asked->second + 1 == frame_;
  asked->second = frame_;
  if (!held || turnBudget_ <= 0) return {};

  // Quarter turns are exact, so that a sprite turned by 90 degrees keeps its edges crisp.
  double c = 0, s = 0;
  switch (steps % (90 * kTurnSteps) == 0 ? int(steps / (90 * kTurnSteps)) : -1) {
    case 0:
      c = 1;
      break;
    case 1:
      s = 1;
      break;
    case 2:
      c = -1;
      break;
    case 3:
      s = -1;
      break;
    default: {
      double radians = double(steps) / kTurnSteps * 3.14159265358979323846 / 180;
      c = std::cos(radians);
      s = std::sin(radians);
    }
  }
  const double px = key.pivotX / 16.0, py = key.pivotY / 16.0;
  Bounds b = TurnedBounds(width, height, c, s, px, py);
  size_t bytes = size_t(b.width) * size_t(b.height) * 4;
  if (turnedBytes_ + bytes > turnedCap_) return {};
  --turnBudget_;
  SDL_Surface* turned =
      TurnPicture(base->pixels, width, height, rgba, c, s, px, py, flipX, flipY, b);
  if (!turned) return {};
  turned = TrimClear(turned, b);
  bytes = size_t(b.width) * size_t(b.height) * 4;
  SDL_Texture* tex = MakeTexture(renderer_, turned);
  SDL_FreeSurface(turned);
  if (!tex) return {};
  ++turnsMade_;
  turnedBytes_ += bytes;
  pic.asked.erase(key);
  TurnEntry& e = pic.turns[key];
  e.entry.texture = tex;
  e.entry.lastUsed = frame_;
  e.turned = {tex, b.x, b.y, b.width, b.height};
  e.bytes = bytes;
  return e.turned;
}

}  // namespace gumdrop::desktop
