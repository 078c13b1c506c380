// gumdrop_png_check FILE.png --size WxH [--min-colours N] [--allow-flat 1]
//
// Checks a screenshot: its size, that it is not one flat colour, and that at least N distinct
// colours each cover a visible share of the middle of the picture (where the scene's sprites
// are). --allow-flat 1 accepts a picture of one colour (a scene that draws little yet). Colours are
// compared at 4 bits a channel, so anti-aliased edges don't count as colours. Prints what it found;
// exit 0 when the picture passes.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gumdrop_png_check FILE.png --size WxH [--min-colours N]\n");
    return 2;
  }
  int wantW = 0, wantH = 0, minColours = 1;
  bool allowFlat = false;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--size") == 0 &&
        std::sscanf(argv[i + 1], "%dx%d", &wantW, &wantH) == 2)
      continue;
    if (std::strcmp(argv[i], "--min-colours") == 0 && (minColours = std::atoi(argv[i + 1])) > 0)
      continue;
    if (std::strcmp(argv[i], "--allow-flat") == 0) {
      allowFlat = std::strcmp(argv[i + 1], "1") == 0;
      continue;
    }
    std::fprintf(stderr, "gumdrop_png_check: bad argument %s %s\n", argv[i], argv[i + 1]);
    return 2;
  }
  SDL_Surface* loaded = IMG_Load(argv[1]);
  if (!loaded) {
    std::fprintf(stderr, "FAIL %s: can't read: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return 1;
  int failures = 0;
  if (wantW > 0 && (s->w != wantW || s->h != wantH)) {
    std::printf("FAIL size %dx%d, expected %dx%d\n", s->w, s->h, wantW, wantH);
    ++failures;
  }
  std::map<unsigned, long> all, middle;
  long middleCount = 0;
  const auto* px = static_cast<const Uint8*>(s->pixels);
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      const Uint8* p = px + y * s->pitch + x * 4;
      unsigned key = (unsigned(p[0] >> 4) << 8) | (unsigned(p[1] >> 4) << 4) | unsigned(p[2] >> 4);
      ++all[key];
      if (x >= s->w / 5 && x < s->w * 4 / 5 && y >= s->h / 5 && y < s->h * 4 / 5) {
        ++middle[key];
        ++middleCount;
      }
    }
  }
  long top = 0;
  for (auto& [k, n] : all) top = std::max(top, n);
  double flat = double(top) / double(long(s->w) * s->h);
  if (flat > 0.98 && !allowFlat) {
    std::printf("FAIL blank: one colour covers %.1f%% of the picture\n", flat * 100);
    ++failures;
  }
  int visible = 0;
  for (auto& [k, n] : middle)
    if (n * 500 >= middleCount) ++visible;  // at least 0.2% of the middle
  std::printf("%s: %dx%d, %zu colours, %d covering the middle visibly, largest colour %.1f%%\n",
              argv[1], s->w, s->h, all.size(), visible, flat * 100);
  if (visible < minColours) {
    std::printf("FAIL only %d visible colours in the middle, expected at least %d\n", visible,
                minColours);
    ++failures;
  }
  SDL_FreeSurface(s);
  IMG_Quit();
  SDL_Quit();
  if (failures == 0) std::printf("PASS\n");
  return failures == 0 ? 0 : 1;
}
