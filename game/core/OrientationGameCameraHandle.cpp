#include "core/OrientationGameCameraHandle.h"

#include <algorithm>

#include "field/FieldBoard.h"
#include "gumdrop/engine/SceneObject.h"

namespace gumdrop::core {

float OrientationGameCameraHandle::GetCameraSize(const field::FieldBoard* field) const {
  if (!field) return minSize;
  float w = static_cast<float>(field->fieldData.maxCols) * squareWidth + 2 * margin;
  float h = static_cast<float>(field->fieldData.maxRows) * squareWidth + 2 * margin;
  float a = aspect > 0 ? aspect : 9.0f / 16.0f;
  // Half height that fits the height, or the width at this aspect, whichever needs more.
  float share = playAreaShare > 0 ? playAreaShare : 1.0f;
  return std::max({minSize, h * 0.5f / share, w * 0.5f / a});
}

}  // namespace gumdrop::core

namespace gumdrop::core {

engine::Vec2 OrientationGameCameraHandle::GetCenterOffset(const field::FieldBoard* field) const {
  if (!field) return centerOffset;
  engine::Vec2 pivot = field->GetPosition();
  engine::Vec3 at = field->transform().position();
  if (!field->pivot) return centerOffset;  // a field not built yet has no centre
  return {pivot.x - at.x + centerOffset.x, pivot.y - at.y + centerOffset.y};
}

}  // namespace gumdrop::core
