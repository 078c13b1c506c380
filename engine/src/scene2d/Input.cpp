/*
 * Buffers pointer and key events as they arrive and publishes them once per frame, so every query
 * within a frame sees the same state. Event methods write the raw and pending fields; BeginFrame
 * copies those into the fields that the getters read. Mouse button 0 also serves as a single
 * touch.
 */
#include "gumdrop/engine/Input.h"

#include <cmath>

#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

Input& Input::Get() {
  return World::Current().Service<Input>();
}

void Input::BeginFrame(World&) {
  // Saved before position_ is overwritten, or both would hold the same point.
  previousPosition_ = position_;
  position_ = rawPosition_;
  anyDown_ = false;
  for (int b = 0; b < kButtons; ++b) {
    // Down and up are kept apart from held, so a press and release between two frames show as both
    // down and up with held false.
    down_[b] = pendingDown_[b];
    up_[b] = pendingUp_[b];
    held_[b] = rawHeld_[b];
    anyDown_ = anyDown_ || down_[b];
    // Cleared once copied, so each press or release is reported for one frame only; rawHeld_ stays
    // until the release.
    pendingDown_[b] = pendingUp_[b] = false;
  }
  keyDown_ = pendingKeyDown_;
  keyUp_ = pendingKeyUp_;
  keys_ = rawKeys_;
  anyDown_ = anyDown_ || keyDown_.any();
  pendingKeyDown_.reset();
  pendingKeyUp_.reset();
}

bool Input::GetMouseButtonDown(int b) const {
  return ValidButton(b) && down_[b];
}
bool Input::GetMouseButton(int b) const {
  return ValidButton(b) && held_[b];
}
bool Input::GetMouseButtonUp(int b) const {
  return ValidButton(b) && up_[b];
}

int Input::touchCount() const {
  // The release frame still counts as a touch, so that GetTouch can report Ended.
  return held_[0] || down_[0] || up_[0] ? 1 : 0;
}

Touch Input::GetTouch(int i) const {
  Touch t;
  if (i != 0 || touchCount() == 0) return t;
  t.fingerId = 0;
  t.position = position_;
  if (down_[0]) {
    t.phase = TouchPhase::Began;  // a touch that began this frame has no movement yet
  } else {
    t.deltaPosition = mouseDelta();
    if (up_[0] && !held_[0])
      t.phase = TouchPhase::Ended;
    else if (t.deltaPosition.SqrLength() > 0)
      t.phase = TouchPhase::Moved;
    else
      t.phase = TouchPhase::Stationary;
  }
  return t;
}

bool Input::GetKeyDown(KeyCode k) const {
  return ValidKey(k) && keyDown_.test(static_cast<size_t>(k));
}
bool Input::GetKey(KeyCode k) const {
  return ValidKey(k) && keys_.test(static_cast<size_t>(k));
}
bool Input::GetKeyUp(KeyCode k) const {
  return ValidKey(k) && keyUp_.test(static_cast<size_t>(k));
}

bool Input::anyKey() const {
  return keys_.any() || held_[0] || held_[1] || held_[2];
}

void Input::SetPointerPosition(Vec2 p) {
  // A position that is not finite is dropped and the last good one stays.
  if (std::isfinite(p.x) && std::isfinite(p.y)) rawPosition_ = p;
}

void Input::PointerDown(int b) {
  if (!ValidButton(b) || rawHeld_[b]) return;  // a repeated down without an up is one press
  rawHeld_[b] = true;
  pendingDown_[b] = true;
}

void Input::PointerUp(int b) {
  // An up without a matching down is ignored, so no release is reported for a press that was never
  // seen.
  if (!ValidButton(b) || !rawHeld_[b]) return;
  rawHeld_[b] = false;
  pendingUp_[b] = true;
}

void Input::KeyDown(KeyCode k) {
  if (!ValidKey(k)) return;
  size_t i = static_cast<size_t>(k);
  if (rawKeys_.test(i)) return;  // key repeat is not a new press
  rawKeys_.set(i);
  pendingKeyDown_.set(i);
}

void Input::KeyUp(KeyCode k) {
  if (!ValidKey(k)) return;
  size_t i = static_cast<size_t>(k);
  if (!rawKeys_.test(i)) return;
  rawKeys_.reset(i);
  pendingKeyUp_.set(i);
}

// Goes through PointerUp and KeyUp instead of clearing the state, so the next BeginFrame reports a
// release for everything that was held.
void Input::ReleaseAll() {
  for (int b = 0; b < kButtons; ++b) PointerUp(b);
  for (size_t i = 0; i < rawKeys_.size(); ++i)
    if (rawKeys_.test(i)) KeyUp(static_cast<KeyCode>(i));
}

}  // namespace gumdrop::engine
