#include "gumdrop/desktop/TextCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

#include "gumdrop/engine/Log.h"

namespace gumdrop::desktop {

namespace fs = std::filesystem;

namespace {
constexpr const char* kLog = "Renderer";

// A face name is a file name without its extension; anything that could walk out of the font
// folders is refused.
bool SafeFaceName(const std::string& face) {
  if (face.empty() || face.size() > 128) return false;
  for (unsigned char c : face)
    if (!(std::isalnum(c) || c == '-' || c == '_' || c == ' ')) return false;
  return true;
}

SDL_Texture* MakeTexture(SDL_Renderer* r, SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_FreeSurface(s);
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  }
  return t;
}
}  // namespace

std::vector<fs::path> TextCache::FontFolders() {
  std::vector<fs::path> out;
  if (const char* env = std::getenv("GUMDROP_FONTS"); env && *env) out.emplace_back(env);
  out.emplace_back("/usr/share/fonts/truetype/dejavu");
  out.emplace_back("/usr/share/fonts/dejavu");
  out.emplace_back("/usr/share/fonts/TTF");
  out.emplace_back("/usr/local/share/fonts");
  return out;
}

engine::Result<fs::path> TextCache::FindFace(const std::string& face) {
  if (!SafeFaceName(face))
    return engine::Result<fs::path>::Fail("font \"" + face + "\": not a font name");
  std::string searched;
  for (const fs::path& dir : FontFolders()) {
    fs::path file = dir / (face + ".ttf");
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) return file;
    searched += (searched.empty() ? "" : ", ") + dir.string();
  }
  return engine::Result<fs::path>::Fail("font \"" + face + ".ttf\" not found in " + searched +
                                        " (install fonts-dejavu-core, or set GUMDROP_FONTS)");
}

TextCache::~TextCache() {
  for (auto& [key, e] : lines_) {
    if (e.line.fill) SDL_DestroyTexture(e.line.fill);
    if (e.line.outline) SDL_DestroyTexture(e.line.outline);
  }
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
}

const fs::path& TextCache::FaceFile(const std::string& face) {
  const std::string& name = face.empty() ? std::string(kDefaultFace) : face;
  auto it = faces_.find(name);
  if (it != faces_.end()) return it->second;
  auto found = FindFace(name);
  fs::path file;
  if (found) {
    file = *found;
  } else if (name != kDefaultFace) {
    engine::Log::Warning(kLog, found.error() + "; using " + kDefaultFace);
    file = FaceFile(kDefaultFace);
  } else {
    engine::Log::Error(kLog, found.error());
  }
  return faces_.emplace(name, file).first->second;
}

TTF_Font* TextCache::Font(const std::string& face, int pixelSize, int outlinePixels) {
  const fs::path& file = FaceFile(face);
  auto key = std::make_tuple(file.string(), pixelSize, outlinePixels);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.string().c_str(), pixelSize);
  if (!f && !file.empty())
    engine::Log::Error(kLog, "can't open font " + file.string() + ": " + TTF_GetError());
  if (f) {
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    TTF_SetFontOutline(f, outlinePixels);
  }
  fonts_.emplace(key, f);  // a failure is remembered too, so it is reported once
  return f;
}

int TextCache::LineSkip(const std::string& face, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  TTF_Font* f = Font(face, pixelSize, 0);
  return f ? TTF_FontLineSkip(f) : pixelSize;
}

const TextCache::Line& TextCache::Get(const std::string& face, const std::string& text,
                                      int pixelSize, int outlinePixels) {
  if (text.empty()) return empty_;
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  outlinePixels = std::clamp(outlinePixels, 0, pixelSize);
  auto key = std::make_tuple(face, text, pixelSize, outlinePixels);
  auto it = lines_.find(key);
  if (it != lines_.end()) {
    it->second.lastUsed = frame_;
    return it->second.line;
  }
  Entry e;
  e.lastUsed = frame_;
  const SDL_Color white{255, 255, 255, 255};
  if (TTF_Font* f = Font(face, pixelSize, 0)) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), white);
    if (s) {
      e.line.width = s->w;
      e.line.height = s->h;
    }
    e.line.fill = MakeTexture(renderer_, s);
  }
  if (outlinePixels > 0 && e.line.fill) {
    if (TTF_Font* f = Font(face, pixelSize, outlinePixels)) {
      e.line.outline = MakeTexture(renderer_, TTF_RenderUTF8_Blended(f, text.c_str(), white));
      e.line.outlinePixels = outlinePixels;
    }
  }
  return lines_.emplace(key, e).first->second.line;
}

void TextCache::BeginFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  for (auto it = lines_.begin(); it != lines_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      if (it->second.line.fill) SDL_DestroyTexture(it->second.line.fill);
      if (it->second.line.outline) SDL_DestroyTexture(it->second.line.outline);
      it = lines_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace gumdrop::desktop
