// Fields built from small descriptions made in code, in a World of their own that reads the
// game's shipped templates. Each cell starts as an empty cell flowing down, with the top row as
// entry points; a test changes what it needs per cell.
//
//   FieldFixture f;
//   auto* field = f.Build(3, 2, [](level::SquareBlocks& c, int col, int row) {
//     if (col == 1 && row == 1) c.block = level::SquareTypes::NONE;  // a hole
//   });
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "blocks/Square.h"
#include "core/GameScenes.h"
#include "field/FieldBoard.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/World.h"
#include "level/FieldData.h"

namespace gumdrop::fieldtest {

class FieldFixture {
 public:
  using Configure = std::function<void(level::SquareBlocks&, int col, int row)>;

  FieldFixture() {
    engine::Resources::SetDataRoot(GUMDROP_TEST_DATA_DIR);
    world_ = std::make_unique<engine::World>();
    core::RegisterGameTypes();
  }

  engine::World& world() { return *world_; }

  /// A field of cols x rows cells, built, with its squares' first frame run.
  field::FieldBoard* Build(int cols, int rows, const Configure& configure = {}) {
    level::FieldData data;
    data.maxCols = cols;
    data.maxRows = rows;
    data.levelSquares.clear();
    for (int row = 0; row < rows; ++row)
      for (int col = 0; col < cols; ++col) {
        level::SquareBlocks c;
        c.block = level::SquareTypes::EmptySquare;
        c.direction = {0, -1};
        c.enterSquare = row == 0;
        c.position = {col, row};
        if (configure) configure(c, col, row);
        data.levelSquares.push_back(c);
      }
    data.ConvertToLayered();
    engine::SceneObject* obj = world_->CreateObject("FieldBoard");
    auto* field = obj->AddComponent<field::FieldBoard>();
    field->fieldData = data;
    field->CreateField(nullptr);
    world_->Step();
    return field;
  }

  /// The resource path of the picture a square or layer shows.
  static std::string Look(const blocks::Square* s) {
    engine::SpriteRenderer* r = s ? s->GetSpriteRenderer() : nullptr;
    return r && r->sprite ? r->sprite->path : std::string();
  }

 private:
  std::unique_ptr<engine::World> world_;
};

}  // namespace gumdrop::fieldtest
