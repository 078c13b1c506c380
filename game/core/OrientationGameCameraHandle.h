// Frames a field with the game camera: where the view centre sits relative to a field's
// position, and how large the orthographic view must be for the whole field to fit the screen.
#pragma once

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"

namespace gumdrop::field {
class FieldBoard;
}

namespace gumdrop::core {

class OrientationGameCameraHandle : public engine::Component {
  GUMDROP_COMPONENT(OrientationGameCameraHandle)
 public:
  /// Authored shift of the view centre beyond the field's own centre (e.g. room for the goal
  /// panel at the top of the screen).
  engine::Vec2 centerOffset{0, 0};
  /// Offset applied when the camera is parked beside the last field and when the map closes.
  engine::Vec2 fieldOffset{0, 0};
  /// Screen aspect (width ÷ height) assumed when no camera says otherwise: a portrait phone.
  float aspect = 9.0f / 16.0f;
  /// World units of free border around the field.
  float margin = 0.6f;
  float squareWidth = 1.2f;
  float minSize = 4.0f;
  /// The share of the screen's height left to the field between the level screen's top bar and
  /// its booster bar; a tall field is framed inside it.
  float playAreaShare = 0.75f;

  /// Half the view height that shows the whole field with its margin.
  float GetCameraSize(const field::FieldBoard* field) const;
  /// Offset of the view centre from a field's position: the field's centre (its pivot) plus
  /// `centerOffset`.
  engine::Vec2 GetCenterOffset(const field::FieldBoard* field) const;
};

}  // namespace gumdrop::core
