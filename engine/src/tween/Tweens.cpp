/*
 * Connects tween handles and the Tweens functions to the TweenManager, which does the work.
 * Functions that make a tween use TweenManager::Get directly and wrap the id it returns in a
 * handle. Those that act on existing tweens or ask about them use Find instead, and with no
 * manager they do nothing or answer null, false or zero.
 */
#include "gumdrop/engine/Tweens.h"

#include "gumdrop/engine/TweenManager.h"

namespace gumdrop::engine {

namespace tween_detail {

// Null when there is no manager, so callers must test the pointer before changing a setting.
TweenSettings* Edit(TweenId id) {
  TweenManager* m = TweenManager::Find();
  return m ? m->Edit(id) : nullptr;
}
void From(TweenId id) {
  if (TweenManager* m = TweenManager::Find()) m->ApplyFrom(id);
}
void SetTarget(TweenId id, const Object* target) {
  if (TweenManager* m = TweenManager::Find()) m->SetTarget(id, target);
}
void Kill(TweenId id, bool complete) {
  if (TweenManager* m = TweenManager::Find()) m->Kill(id, complete);
}
void Complete(TweenId id) {
  if (TweenManager* m = TweenManager::Find()) m->Complete(id);
}
void Pause(TweenId id, bool paused) {
  if (TweenManager* m = TweenManager::Find()) m->Pause(id, paused);
}
bool IsActive(TweenId id) {
  TweenManager* m = TweenManager::Find();
  return m && m->IsActive(id);
}
bool IsPlaying(TweenId id) {
  TweenManager* m = TweenManager::Find();
  return m && m->IsPlaying(id);
}
// Zero is also the answer when there is no manager, so it does not prove that the tween exists.
float Elapsed(TweenId id) {
  TweenManager* m = TweenManager::Find();
  return m ? m->Elapsed(id) : 0.0f;
}
float Duration(TweenId id, bool includeLoops) {
  TweenManager* m = TweenManager::Find();
  return m ? m->Duration(id, includeLoops) : 0.0f;
}

}  // namespace tween_detail

namespace Tweens {

namespace {
using P = TweenManager::Property;
// axes is a bit mask saying which components of to count: 1 for x, 2 for y, 4 for z. Masks add up,
// so x and y together are 3 and all three are 7.
Tween Make(SceneObject* obj, P p, Vec3 to, uint8_t axes, float seconds) {
  return Tween(TweenManager::Get().MakeTransform(obj, p, to, axes, seconds));
}
}  // namespace

Tween Move(SceneObject* obj, Vec3 to, float seconds) {
  return Make(obj, P::Position, to, 7, seconds);
}
Tween MoveX(SceneObject* obj, float x, float seconds) {
  // Mask 1 picks x alone; the zeros for y and z only fill the vector and are not goals.
  return Make(obj, P::Position, {x, 0, 0}, 1, seconds);
}
Tween MoveY(SceneObject* obj, float y, float seconds) {
  return Make(obj, P::Position, {0, y, 0}, 2, seconds);
}
Tween MoveXY(SceneObject* obj, Vec2 to, float seconds) {
  return Make(obj, P::Position, {to.x, to.y, 0}, 3, seconds);
}
Tween LocalMove(SceneObject* obj, Vec3 to, float seconds) {
  return Make(obj, P::LocalPosition, to, 7, seconds);
}
Tween MoveTo(SceneObject* obj, const SceneObject* goal, float seconds) {
  return Tween(TweenManager::Get().MakeFollow(obj, goal, seconds));
}
Tween Scale(SceneObject* obj, Vec3 to, float seconds) {
  return Make(obj, P::LocalScale, to, 7, seconds);
}
Tween Scale(SceneObject* obj, float uniform, float seconds) {
  return Make(obj, P::LocalScale, {uniform, uniform, uniform}, 7, seconds);
}
Tween Rotate(SceneObject* obj, Vec3 euler, float seconds) {
  return Make(obj, P::Rotation, euler, 7, seconds);
}
Tween RotateZ(SceneObject* obj, float degrees, float seconds) {
  // Bit 4 is z, the third component, so degrees has to sit in the last place of the vector.
  return Make(obj, P::Rotation, {0, 0, degrees}, 4, seconds);
}
Tween LocalRotate(SceneObject* obj, Vec3 euler, float seconds) {
  return Make(obj, P::LocalRotation, euler, 7, seconds);
}
Tween LocalRotateZ(SceneObject* obj, float degrees, float seconds) {
  return Make(obj, P::LocalRotation, {0, 0, degrees}, 4, seconds);
}

Tween ColorTo(ColorTarget* target, Color to, float seconds) {
  return Tween(TweenManager::Get().MakeColor(target, to, 15, seconds));
}
Tween Fade(ColorTarget* target, float alpha, float seconds) {
  // Bit 8 is alpha, the fourth component, where ColorTo uses 15 (1 + 2 + 4 + 8) for all four. The
  // black in this colour is filler, not a colour to fade to.
  return Tween(TweenManager::Get().MakeColor(target, Color{0, 0, 0, alpha}, 8, seconds));
}

Tween Value(std::function<float()> get, std::function<void(float)> set, float to, float seconds) {
  return Tween(TweenManager::Get().MakeValue(std::move(get), std::move(set), to, seconds));
}
Tween DelayedCall(float seconds, std::function<void()> fn) {
  return Tween(TweenManager::Get().MakeDelayedCall(seconds, std::move(fn)));
}
// The return type needs its engine:: prefix because inside Tweens the plain name Sequence means
// this function, which hides the class.
engine::Sequence Sequence() {
  return engine::Sequence(TweenManager::Get().MakeSequence());
}

int Kill(const Object* target, bool complete) {
  TweenManager* m = TweenManager::Find();
  return m ? m->Kill(target, complete) : 0;
}
int Complete(const Object* target) {
  TweenManager* m = TweenManager::Find();
  return m ? m->Complete(target) : 0;
}
int Pause(const Object* target) {
  TweenManager* m = TweenManager::Find();
  return m ? m->Pause(target, true) : 0;
}
int Play(const Object* target) {
  TweenManager* m = TweenManager::Find();
  // Resuming is the same manager call as Pause with the flag false; both return the manager's int
  // result.
  return m ? m->Pause(target, false) : 0;
}
int CountOf(const Object* target) {
  TweenManager* m = TweenManager::Find();
  return m ? m->CountOf(target) : 0;
}
void KillAll(bool complete) {
  if (TweenManager* m = TweenManager::Find()) m->KillAll(complete);
}
void Reserve(size_t count) {
  TweenManager::Get().Reserve(count);
}
int ActiveCount() {
  TweenManager* m = TweenManager::Find();
  return m ? m->ActiveCount() : 0;
}

}  // namespace Tweens
}  // namespace gumdrop::engine
