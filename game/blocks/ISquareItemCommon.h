// What squares and items both answer: whether they stand at the bottom of their fall sequence
// and which sprite shows them (goal counting compares pictures).
#pragma once

#include <vector>

namespace gumdrop::engine {
struct Sprite;
class SpriteRenderer;
}  // namespace gumdrop::engine

namespace gumdrop::blocks {

class ISquareItemCommon {
 public:
  virtual ~ISquareItemCommon() = default;
  virtual bool IsBottom() const = 0;
  virtual const engine::Sprite* GetSprite() = 0;
  virtual engine::SpriteRenderer* GetSpriteRenderer() const = 0;
  virtual std::vector<engine::SpriteRenderer*> GetSpriteRenderers() const = 0;
};

}  // namespace gumdrop::blocks
