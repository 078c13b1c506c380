// Text as textures: DejaVu faces through SDL_ttf, one texture per line of text, size and outline,
// drawn white and tinted at draw time so that colour tweens cost nothing.
//
// Fonts are looked up by name in the font folders (GUMDROP_FONTS, then the system's DejaVu
// folders): "" is the default face DejaVuSans, "DejaVuSans-Bold" names a file without its
// extension. A missing face falls back to the default with one log line; a missing default face
// is an error the front-end reports before it opens the window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "gumdrop/engine/Result.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace gumdrop::desktop {

class TextCache {
 public:
  static constexpr const char* kDefaultFace = "DejaVuSans";
  static constexpr uint64_t kKeepFrames = 120;
  static constexpr int kMaxPixelSize = 512;

  /// A rendered line: white glyphs, and the same glyphs thickened by the outline (or null).
  struct Line {
    SDL_Texture* fill = nullptr;
    SDL_Texture* outline = nullptr;
    int width = 0, height = 0;  // of the fill
    int outlinePixels = 0;      // the outline texture is this much larger on every side
  };

  explicit TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// The folders searched for faces, in order.
  static std::vector<std::filesystem::path> FontFolders();
  /// The file of a face by name, or an error naming the face and the folders searched.
  static engine::Result<std::filesystem::path> FindFace(const std::string& face);

  /// A line of `text` at `pixelSize` (clamped to 1..kMaxPixelSize) with an outline of
  /// `outlinePixels` (0 for none); null textures when the text is empty or can't be drawn.
  const Line& Get(const std::string& face, const std::string& text, int pixelSize,
                  int outlinePixels);
  /// Distance between the baselines of two lines at that size, pixels.
  int LineSkip(const std::string& face, int pixelSize);
  void BeginFrame();

  size_t textureCount() const { return lines_.size(); }

 private:
  TTF_Font* Font(const std::string& face, int pixelSize, int outlinePixels);
  const std::filesystem::path& FaceFile(const std::string& face);

  struct Entry {
    Line line;
    uint64_t lastUsed = 0;
  };
  SDL_Renderer* renderer_;
  std::map<std::string, std::filesystem::path> faces_;
  std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
  std::map<std::tuple<std::string, std::string, int, int>, Entry> lines_;
  Line empty_;
  uint64_t frame_ = 0;
};

}  // namespace gumdrop::desktop
