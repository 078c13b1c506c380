// The camera fits a field inside the part of the screen the level screen leaves to it.
#include <gtest/gtest.h>

#include "core/GameScenes.h"
#include "core/OrientationGameCameraHandle.h"
#include "field/FieldBoard.h"
#include "gumdrop/engine/World.h"

namespace gumdrop {
namespace {

// GetCameraSize returns half the visible height, hence the factor 2. Of the full height only
// playAreaShare lies between the bars, and the visible width is that height times aspect.
TEST(CameraHandle, AFieldIsFramedBetweenTheBarsAndWithinTheWidth) {
  engine::World world;
  core::RegisterGameTypes();
  auto* handle = world.CreateObject("cam")->AddComponent<core::OrientationGameCameraHandle>();
  auto* field = world.CreateObject("field")->AddComponent<field::FieldBoard>();
  struct Case {
    int cols, rows;
  };
  // The shapes run from wide to very tall, 9x4 to 5x14, so that either the width or the height can
  // decide the size.
  for (Case c : {Case{9, 9}, Case{7, 12}, Case{5, 14}, Case{9, 4}}) {
    field->fieldData.maxCols = c.cols;
    field->fieldData.maxRows = c.rows;
    const float half = handle->GetCameraSize(field);
    const float h = c.rows * handle->squareWidth + 2 * handle->margin;
    const float w = c.cols * handle->squareWidth + 2 * handle->margin;
    EXPECT_GE(2 * half * handle->playAreaShare, h - 1e-3f)
        << c.cols << "x" << c.rows << " fits between the bars";
    EXPECT_GE(2 * half * handle->aspect, w - 1e-3f) << c.cols << "x" << c.rows << " fits the width";
    // A small field must not bring the camera closer than this.
    EXPECT_GE(half, handle->minSize);
  }
}

}  // namespace
}  // namespace gumdrop
