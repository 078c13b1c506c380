// Pointer and keyboard state for the game, latched once per frame.
//
// A front-end (or a test) feeds events as they arrive — SetPointerPosition, PointerDown/Up,
// KeyDown/Up — and the service latches them at the start of the next frame (BeginFrame, Order
// kOrder, before every other engine service), so that all code of one frame sees the same state:
//   GetMouseButtonDown(b)  pressed since the previous frame
//   GetMouseButtonUp(b)    released since the previous frame
//   GetMouseButton(b)      held at the latch
// A press and a release fed between the same two frames both show in the next frame (down and up
// are true, held is false), so no quick tap is lost. Buttons: 0 primary (left, or a finger),
// 1 secondary (right), 2 middle.
//
// Positions are pixels with the origin at the lower-left, y up (see Screen.h). The primary
// pointer also shows as touch 0, as a phone's single finger does: touchCount is 1 from the frame
// it goes down to the frame it comes up (that frame included, with phase Ended), else 0.
#pragma once

#include <array>
#include <bitset>

#include "gumdrop/engine/KeyCode.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Service.h"
#include "gumdrop/engine/Touch.h"

namespace gumdrop::engine {

class World;

class Input : public WorldService {
 public:
  static constexpr int kOrder = -1000;
  static constexpr int kButtons = 3;
  int Order() const override { return kOrder; }
  void BeginFrame(World&) override;

  /// The input of the current World (created on first use).
  static Input& Get();

  // --- reading (this frame's latched state) ---
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButton(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vec2 mousePosition() const { return position_; }
  /// Movement of the pointer since the previous frame, pixels.
  Vec2 mouseDelta() const { return position_ - previousPosition_; }
  int touchCount() const;
  /// Touch i (only 0 exists); a default touch when i is out of range.
  Touch GetTouch(int i) const;
  bool GetKeyDown(KeyCode key) const;
  bool GetKey(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;
  /// Any key or pointer button pressed this frame.
  bool anyKeyDown() const { return anyDown_; }
  /// Any key or pointer button held this frame.
  bool anyKey() const;

  // --- feeding (front-end, tests); takes effect at the next BeginFrame ---
  void SetPointerPosition(Vec2 pixels);
  void PointerDown(int button = 0);
  void PointerUp(int button = 0);
  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  /// Drops every held button and key (focus lost): each held one reads as released next frame.
  void ReleaseAll();

 private:
  static bool ValidButton(int b) { return b >= 0 && b < kButtons; }
  static bool ValidKey(KeyCode k) {
    return static_cast<int32_t>(k) >= 0 && static_cast<int32_t>(k) < kKeyCodeLimit;
  }

  // Fed since the last latch.
  Vec2 rawPosition_;
  std::array<bool, kButtons> rawHeld_{};
  std::array<bool, kButtons> pendingDown_{};
  std::array<bool, kButtons> pendingUp_{};
  std::bitset<kKeyCodeLimit> rawKeys_, pendingKeyDown_, pendingKeyUp_;

  // Latched for this frame.
  Vec2 position_, previousPosition_;
  std::array<bool, kButtons> held_{}, down_{}, up_{};
  std::bitset<kKeyCodeLimit> keys_, keyDown_, keyUp_;
  bool anyDown_ = false;
};

}  // namespace gumdrop::engine
