// Draws a World's scene into the letter-boxed picture of an SDL renderer.
//
// Per frame: the bars are cleared black; each enabled camera, lowest depth first, clears the
// picture with its background colour (unless told not to) and draws the world renderables of
// the layers it culls in, in the order CollectRenderables gives them (sorting layer, sorting
// order, depth); then the canvases' renderables are drawn once over everything, in screen
// pixels. Sprites take their colour, alpha, scale (a negative scale mirrors), rotation, flips and
// pivot; text labels their colour, outline, size, alignment and line spacing.
//
// With no camera the world is not drawn and the picture is cleared black under the interface.
#pragma once

#include <vector>

#include "gumdrop/desktop/Letterbox.h"
#include "gumdrop/desktop/SpriteCache.h"
#include "gumdrop/desktop/TextCache.h"
#include "gumdrop/engine/RenderItem.h"

struct SDL_Renderer;

namespace gumdrop::engine {
struct Sprite;
class Camera;
class SpriteRenderer;
class TextLabel;
class World;
}  // namespace gumdrop::engine

namespace gumdrop::desktop {

class SceneRenderer {
 public:
  struct Stats {
    int sprites = 0;       // sprite draws issued this frame (a tiled sprite counts each tile)
    int texts = 0;         // text lines drawn
    int culled = 0;        // world renderables off the picture, skipped
    int turnedCopies = 0;  // turned or mirrored sprites drawn from a kept turned copy
  };

  /// A software renderer gets sprite tints baked into textures (see SpriteCache).
  explicit SceneRenderer(SDL_Renderer* renderer);

  /// Draws the frame (does not present it). The engine's Screen should already have the
  /// picture's size (DesktopApp keeps it so).
  void Draw(const engine::World& world, const Letterbox& box);

  const Stats& stats() const { return stats_; }
  SpriteCache& sprites() { return sprites_; }
  TextCache& texts() { return texts_; }

 private:
  struct View;  // one camera's mapping from world to picture pixels
  void DrawWorldSprite(const engine::RenderItem& it, const engine::SpriteRenderer& sr,
                       const View& view);
  void DrawWorldText(const engine::RenderItem& it, const engine::TextLabel& tl, const View& view);
  void DrawScreenSprite(const engine::RenderItem& it, const engine::SpriteRenderer& sr);
  void DrawScreenText(const engine::RenderItem& it, const engine::TextLabel& tl);
  /// Draws text lines with their top-left at (left, top) picture pixels (y down), each line
  /// placed by the alignment inside `blockWidth`, turned by `angle` degrees (clockwise, SDL's
  /// sense) about the picture point (pivotX, pivotY).
  void DrawTextBlock(const engine::TextLabel& tl, float alpha, int pixelSize, int outlinePixels,
                     float left, float top, float blockWidth, double angle, float pivotX,
                     float pivotY);
  /// The sprite's texture at a size, tinted by the renderable's colour times `alpha`.
  SDL_Texture* SpriteTexture(const engine::Sprite& sprite, int width, int height,
                             engine::Color colour, float alpha);
  void MeasureText(const engine::TextLabel& tl, int pixelSize, int outlinePixels, float& width,
                   float& height);

  SDL_Renderer* renderer_;
  SpriteCache sprites_;
  TextCache texts_;
  std::vector<engine::RenderItem> items_;
  std::vector<engine::Camera*> cameras_;
  std::vector<std::string> lines_;
  Letterbox box_;
  Stats stats_;
};

}  // namespace gumdrop::desktop
