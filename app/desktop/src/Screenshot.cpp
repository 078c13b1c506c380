/*
 * Saves the renderer's current picture as an opaque PNG at its full output size, by way of a
 * temporary surface, and returns any failure as a Status.
 */
#include "gumdrop/desktop/Screenshot.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

namespace gumdrop::desktop {

engine::Status WriteScreenshot(SDL_Renderer* renderer, const std::string& file) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w < 1 || h < 1)
    return engine::Status::Fail(std::string("screenshot: no output size: ") + SDL_GetError());
  // RGBA32 means the bytes lie in the order R, G, B, A on any machine, so alpha is at offset 3.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return engine::Status::Fail(std::string("screenshot: ") + SDL_GetError());
  engine::Status st;
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
    st = engine::Status::Fail(std::string("screenshot: can't read the picture: ") + SDL_GetError());
  } else {
    // The window has no transparency: what it shows is opaque.
    auto* px = static_cast<Uint8*>(s->pixels);
    // Rows are stepped by pitch, since a row may be longer than w * 4 bytes.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px[y * s->pitch + x * 4 + 3] = 255;
    if (IMG_SavePNG(s, file.c_str()) != 0)
      st = engine::Status::Fail("screenshot: can't write " + file + ": " + IMG_GetError());
  }
  SDL_FreeSurface(s);
  return st;
}

}  // namespace gumdrop::desktop
