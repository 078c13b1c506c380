// One cell of a field as authored: its block layers (bottom first), spawners, teleport links,
// separators and pre-placed item.
//
// A cell is described either by its `blocks` list or, in older levels, by one `block` kind and
// one `obstacle` kind with a layer count each; `FieldData::ConvertToLayered` turns the older form
// into layers when a level loads.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gumdrop/engine/Math.h"
#include "level/ItemForEditor.h"
#include "level/SingleSpawn.h"
#include "level/SquareTypeLayer.h"
#include "level/Vector2Int.h"
#include "level/Vocabulary.h"

namespace gumdrop::level {

class SquareBlocks {
 public:
  /// Sides of a cell as indexed in `separatorIndexes`.
  static constexpr int kLeft = 0, kRight = 1, kTop = 2, kBottom = 3;
  /// A teleport link that leads nowhere.
  static constexpr Vector2Int kNoLink{-1, -1};

  std::vector<SquareTypeLayer> blocks;
  std::vector<SingleSpawn> spawners;
  SquareTypes block = SquareTypes::NONE;
  int32_t blockLayer = 1;
  SquareTypes obstacle = SquareTypes::NONE;
  int32_t obstacleLayer = 1;
  Vector2Int position;
  engine::Vec2 direction;
  bool enterSquare = false;
  bool isEnterTeleport = false;
  Vector2Int teleportCoordinatesLinked = kNoLink;
  Vector2Int teleportCoordinatesLinkedBack = kNoLink;
  engine::Rect guiRect;  // editor layout only
  ItemForEditor item;
  std::array<bool, 4> separatorIndexes{false, false, false, false};

  /// A copy of the cell. Lists are copied, not shared, so play can never change the asset.
  SquareBlocks DeepCopy() const { return *this; }

  /// Left and right separators stand upright, so their picture is turned.
  static bool IsSeparatorRotated(int i) { return i < 2; }
  /// Unit vector from the cell centre towards side i; (0, 0) for anything else.
  static engine::Vec2 GetSeparatorOffsetSimple(int i);

  bool operator==(const SquareBlocks&) const = default;
};

}  // namespace gumdrop::level
