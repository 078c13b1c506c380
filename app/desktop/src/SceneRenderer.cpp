#include "gumdrop/desktop/SceneRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/RenderList.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::desktop {

using engine::Color;
using engine::RenderItem;
using engine::SpriteRenderer;
using engine::TextAlignment;
using engine::TextLabel;
using engine::Vec2;
using engine::Vec3;

struct SceneRenderer::View {
  const engine::Camera* camera;
  float pixelsPerUnit;
  float rotation;  // the camera's turn, degrees counter-clockwise
  int height;      // picture height, for flipping y

  // A world point as picture pixels (upper-left origin, y down, as SDL draws).
  Vec2 ToPicture(Vec3 world) const {
    Vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, float(height) - s.y};
  }
};

namespace {

Uint8 Channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void Tint(SDL_Texture* t, Color c, float alpha) {
  SDL_SetTextureColorMod(t, Channel(c.r), Channel(c.g), Channel(c.b));
  SDL_SetTextureAlphaMod(t, Channel(c.a * alpha));
}

SDL_RendererFlip Flips(bool x, bool y) {
  int f = SDL_FLIP_NONE;
  if (x) f |= SDL_FLIP_HORIZONTAL;
  if (y) f |= SDL_FLIP_VERTICAL;
  return static_cast<SDL_RendererFlip>(f);
}

// Draws a texture with its top-left at dst, turned by `angle` (clockwise degrees) about `pivot`
// (relative to dst's top-left). Upright unflipped copies go the plain way, which the software
// renderer blits without any resampling when the size matches the texture.
void Copy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst, double angle,
          SDL_FPoint pivot, SDL_RendererFlip flip) {
  if (angle == 0 && flip == SDL_FLIP_NONE) {
    SDL_Rect d{int(std::lround(dst.x)), int(std::lround(dst.y)), int(std::lround(dst.w)),
               int(std::lround(dst.h))};
    SDL_RenderCopy(r, t, src, &d);
  } else {
    SDL_RenderCopyExF(r, t, src, &dst, angle, &pivot, flip);
  }
}

// Horizontal place of a line inside a block, and vertical place of a block inside a height.
float AlignX(TextAlignment a, float space, float width) {
  switch (static_cast<int>(a) % 3) {
    case 0:
      return 0;
    case 1:
      return (space - width) / 2;
    default:
      return space - width;
  }
}
float AlignY(TextAlignment a, float space, float height) {
  switch (static_cast<int>(a) / 3) {
    case 0:
      return 0;
    case 1:
      return (space - height) / 2;
    default:
      return space - height;
  }
}

void SplitLines(const std::string& text, std::vector<std::string>& out) {
  out.clear();
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(std::move(line));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
}

bool IsSoftware(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0) return false;
  return (info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::string(info.name) == "software";
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), sprites_(renderer, IsSoftware(renderer)), texts_(renderer) {}

SDL_Texture* SceneRenderer::SpriteTexture(const engine::Sprite& sprite, int width, int height,
                                          Color colour, float alpha) {
  Color tint{colour.r, colour.g, colour.b, colour.a * alpha};
  SpriteCache::Lookup look = sprites_.Get(sprite, width, height, tint);
  if (!look.texture) return nullptr;
  // A texture with the tint in it is drawn as it is; a shared one is tinted now.
  if (look.tinted)
    Tint(look.texture, Color::White(), 1);
  else
    Tint(look.texture, colour, alpha);
  return look.texture;
}

void SceneRenderer::Draw(const engine::World& world, const Letterbox& box) {
  box_ = box;
  stats_ = {};
  sprites_.BeginFrame();
  texts_.BeginFrame();

  engine::CollectRenderables(world, items_);
  engine::Camera::AllCameras(world, cameras_);

  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // The bars are cleared black; with no bars, a first camera that clears the picture clears it
  // all (a whole-picture fill costs about a tenth of a busy frame in software).
  int outW = 0, outH = 0;
  bool bars = SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0 || box.x != 0 || box.y != 0 ||
              box.width != outW || box.height != outH;
  if (bars || cameras_.empty() || !cameras_.front()->clearBackground) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_Rect picture{box.x, box.y, box.width, box.height};
  SDL_RenderSetViewport(renderer_, &picture);

  for (const engine::Camera* cam : cameras_) {
    if (cam->clearBackground) {
      Color bg = cam->backgroundColor;
      SDL_SetRenderDrawColor(renderer_, Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
      SDL_Rect all{0, 0, box.width, box.height};
      SDL_RenderFillRect(renderer_, &all);
    }
    View view{cam, cam->PixelsPerUnit(), cam->transform().rotation().ZDegrees(), box.height};
    for (const RenderItem& it : items_) {
      if (it.screenSpace) continue;
      if (it.layer < 0 || it.layer > 31 || !(cam->cullingMask & (1u << it.layer))) continue;
      if (it.renderable->kind() == engine::Renderable::Kind::Sprite)
        DrawWorldSprite(it, static_cast<const SpriteRenderer&>(*it.renderable), view);
      else
        DrawWorldText(it, static_cast<const TextLabel&>(*it.renderable), view);
    }
  }
  for (const RenderItem& it : items_) {
    if (!it.screenSpace) continue;
    if (it.renderable->kind() == engine::Renderable::Kind::Sprite)
      DrawScreenSprite(it, static_cast<const SpriteRenderer&>(*it.renderable));
    else
      DrawScreenText(it, static_cast<const TextLabel&>(*it.renderable));
  }
  SDL_RenderSetViewport(renderer_, nullptr);
}

void SceneRenderer::DrawWorldSprite(const RenderItem& it, const SpriteRenderer& sr,
                                    const View& view) {
  const engine::Sprite* sp = sr.sprite;
  if (!sp) return;
  Vec2 local = sr.LocalSize();
  float w = std::fabs(local.x * it.scale.x) * view.pixelsPerUnit;
  float h = std::fabs(local.y * it.scale.y) * view.pixelsPerUnit;
  if (w < 0.5f || h < 0.5f) return;
  float alpha = sr.color.a * it.alpha;
  if (alpha <= 0) return;

  Vec2 at = view.ToPicture(it.position);
  // Off the picture whichever way it is turned: skip it.
  float reach = std::hypot(w, h);
  if (at.x + reach < 0 || at.y + reach < 0 || at.x - reach > box_.width ||
      at.y - reach > box_.height) {
    ++stats_.culled;
    return;
  }
  bool fx = sr.flipX != (it.scale.x < 0), fy = sr.flipY != (it.scale.y < 0);
  // The pivot inside the drawn rectangle, from its top-left (y down); a mirror mirrors it too.
  float px = (fx ? 1 - sp->pivotX : sp->pivotX) * w;
  float py = (fy ? sp->pivotY : 1 - sp->pivotY) * h;
  double angle = -(it.rotation - view.rotation);

  if (sr.drawMode != SpriteRenderer::DrawMode::Tiled) {
    // Sprites carry no slice borders, so a sliced one stretches to its size like a simple one.
    int tw = int(std::lround(w)), th = int(std::lround(h));
    SDL_FRect dst{std::round(at.x - px), std::round(at.y - py), float(tw), float(th)};
    if (angle != 0 || fx || fy) {
      // A kept turned copy is drawn as a plain copy; it turns about the pivot of the rectangle
      // as placed (within half a pixel of the position, as an upright sprite is).
      Color tint{sr.color.r, sr.color.g, sr.color.b, sr.color.a * it.alpha};
      SpriteCache::Turned t = sprites_.GetTurned(*sp, tw, th, tint, angle, px, py, fx, fy);
      if (t.texture) {
        SDL_Rect d{int(dst.x) + t.x, int(dst.y) + t.y, t.width, t.height};
        SDL_RenderCopy(renderer_, t.texture, nullptr, &d);
        ++stats_.sprites;
        ++stats_.turnedCopies;
        return;
      }
    }
    SDL_Texture* tex = SpriteTexture(*sp, tw, th, sr.color, it.alpha);
    if (!tex) return;
    Copy(renderer_, tex, nullptr, dst, angle, {at.x - dst.x, at.y - dst.y}, Flips(fx, fy));
    ++stats_.sprites;
    return;
  }

  // Tiled: the sprite at its own size, repeated from the lower-left corner; tiles cut at the
  // right and top edges show their left and lower parts. Every tile turns about the one pivot.
  float tileW = sp->width() * std::fabs(it.scale.x) * view.pixelsPerUnit;
  float tileH = sp->height() * std::fabs(it.scale.y) * view.pixelsPerUnit;
  if (tileW < 1 || tileH < 1) return;
  int texW = int(std::lround(tileW)), texH = int(std::lround(tileH));
  SDL_Texture* tex = SpriteTexture(*sp, texW, texH, sr.color, it.alpha);
  if (!tex) return;
  int qw = 0, qh = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &qw, &qh);
  float left = at.x - px, bottom = at.y - py + h;
  constexpr int kMaxTiles = 4096;
  int nx = std::min(int(std::ceil(w / tileW)), kMaxTiles);
  int ny = std::min(int(std::ceil(h / tileH)), kMaxTiles / std::max(nx, 1));
  for (int j = 0; j < ny; ++j) {
    float partH = std::min(tileH, h - j * tileH);
    for (int i = 0; i < nx; ++i) {
      float partW = std::min(tileW, w - i * tileW);
      SDL_Rect src{0, qh - int(std::lround(partH / tileH * qh)),
                   int(std::lround(partW / tileW * qw)), int(std::lround(partH / tileH * qh))};
      if (src.w <= 0 || src.h <= 0) continue;
      SDL_FRect dst{left + i * tileW, bottom - j * tileH - partH, partW, partH};
      Copy(renderer_, tex, &src, dst, angle, {at.x - dst.x, at.y - dst.y}, Flips(fx, fy));
      ++stats_.sprites;
    }
  }
}

void SceneRenderer::MeasureText(const TextLabel& tl, int pixelSize, int outlinePixels, float& width,
                                float& height) {
  SplitLines(tl.text, lines_);
  width = 0;
  int lineH = 0;
  for (const std::string& line : lines_) {
    const TextCache::Line& l = texts_.Get(tl.font, line, pixelSize, outlinePixels);
    width = std::max(width, float(l.width));
    lineH = std::max(lineH, l.height);
  }
  if (lineH == 0) lineH = texts_.LineSkip(tl.font, pixelSize);
  float skip = float(texts_.LineSkip(tl.font, pixelSize)) * tl.lineSpacing;
  height = skip * float(lines_.size() - 1) + float(lineH);
}

void SceneRenderer::DrawTextBlock(const TextLabel& tl, float alpha, int pixelSize,
                                  int outlinePixels, float left, float top, float blockWidth,
                                  double angle, float pivotX, float pivotY) {
  // lines_ still holds the text split by MeasureText.
  float skip = float(texts_.LineSkip(tl.font, pixelSize)) * tl.lineSpacing;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const TextCache::Line& l = texts_.Get(tl.font, lines_[i], pixelSize, outlinePixels);
    if (!l.fill) continue;
    float x = left + AlignX(tl.alignment, blockWidth, float(l.width));
    float y = top + skip * float(i);
    if (l.outline) {
      int ow = 0, oh = 0;
      SDL_QueryTexture(l.outline, nullptr, nullptr, &ow, &oh);
      SDL_FRect od{x - l.outlinePixels, y - l.outlinePixels, float(ow), float(oh)};
      Tint(l.outline, tl.outlineColor, alpha);
      Copy(renderer_, l.outline, nullptr, od, angle, {pivotX - od.x, pivotY - od.y}, SDL_FLIP_NONE);
    }
    SDL_FRect d{x, y, float(l.width), float(l.height)};
    Tint(l.fill, tl.color, alpha);
    Copy(renderer_, l.fill, nullptr, d, angle, {pivotX - d.x, pivotY - d.y}, SDL_FLIP_NONE);
    ++stats_.texts;
  }
}

void SceneRenderer::DrawWorldText(const RenderItem& it, const TextLabel& tl, const View& view) {
  if (tl.text.empty()) return;
  float alpha = it.alpha;
  if (tl.color.a * alpha <= 0) return;
  // Sizes are hundredths of a world unit.
  float unit = std::fabs(it.scale.y) * view.pixelsPerUnit / 100.0f;
  int pixelSize = int(std::lround(float(tl.fontSize) * unit));
  if (pixelSize < 1) return;
  int outline = int(std::lround(tl.outlineWidth * unit));
  float bw = 0, bh = 0;
  MeasureText(tl, pixelSize, outline, bw, bh);
  Vec2 at = view.ToPicture(it.position);
  // The alignment says which point of the text block sits on the object's position.
  float left = at.x - float(static_cast<int>(tl.alignment) % 3) * bw / 2;
  float top = at.y - float(static_cast<int>(tl.alignment) / 3) * bh / 2;
  float reach = std::hypot(bw, bh);
  if (at.x + reach < 0 || at.y + reach < 0 || at.x - reach > box_.width ||
      at.y - reach > box_.height) {
    ++stats_.culled;
    return;
  }
  DrawTextBlock(tl, alpha, pixelSize, outline, left, top, bw, -(it.rotation - view.rotation), at.x,
                at.y);
}

void SceneRenderer::DrawScreenSprite(const RenderItem& it, const SpriteRenderer& sr) {
  const engine::Sprite* sp = sr.sprite;
  if (!sp) return;
  float alpha = sr.color.a * it.alpha;
  if (alpha <= 0) return;
  const engine::Rect& r = it.screenRect;
  int w = int(std::lround(r.width)), h = int(std::lround(r.height));
  if (w < 1 || h < 1) return;
  SDL_Texture* tex = SpriteTexture(*sp, w, h, sr.color, it.alpha);
  if (!tex) return;
  bool fx = sr.flipX != (it.pixelScale.x < 0), fy = sr.flipY != (it.pixelScale.y < 0);
  SDL_FRect dst{std::round(r.x), std::round(float(box_.height) - (r.y + r.height)), float(w),
                float(h)};
  Copy(renderer_, tex, nullptr, dst, 0, {0, 0}, Flips(fx, fy));
  ++stats_.sprites;
}

void SceneRenderer::DrawScreenText(const RenderItem& it, const TextLabel& tl) {
  if (tl.text.empty() || tl.color.a * it.alpha <= 0) return;
  float unit = std::fabs(it.pixelScale.y);
  int pixelSize = int(std::lround(float(tl.fontSize) * unit));
  if (pixelSize < 1) return;
  int outline = int(std::lround(tl.outlineWidth * unit));
  float bw = 0, bh = 0;
  MeasureText(tl, pixelSize, outline, bw, bh);
  const engine::Rect& r = it.screenRect;
  float rectTop = float(box_.height) - (r.y + r.height);
  float left = r.x + AlignX(tl.alignment, r.width, bw);
  float top = rectTop + AlignY(tl.alignment, r.height, bh);
  DrawTextBlock(tl, it.alpha, pixelSize, outline, left, top, bw, 0, 0, 0);
}

}  // namespace gumdrop::desktop
