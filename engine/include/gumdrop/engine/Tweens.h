// Tweens: values that change smoothly over game time — moves, scales, rotations, colours, fades,
// plain float values — plus delayed calls and sequences. Game code writes
//
//   Tweens::Move(piece, target, 0.4f).SetEase(Ease::InOutBack).OnComplete([=] { ... });
//   Tweens::Scale(item, 0.0f, 0.3f).From();                 // grow from nothing to its scale
//   Tweens::DelayedCall(1.0f, [] { ShowFailedWord(); });
//   Tweens::Kill(piece);                                    // cancel everything on the piece
//
// Every function acts on the TweenManager of the current World (World::Current()) and returns a
// handle (Tween.h, TweenSequence.h) whose chainable setters shape the tween before it starts.
//
// Timing: a tween made during a frame starts advancing in the next frame, so one made at game
// time T with duration d reaches its end value in the first frame whose game time is at least
// T + delay + d (within 1e-6 s, as every game-time wait of the engine), and OnComplete runs then,
// once. Tweens advance in the frame stage after animators (AfterTasks, order 200) on scaled time
// (SetUpdate(true): unscaled). A tween reads its start value when its delay is over.
//
// Targets: transform tweens hold their object, colour tweens their component, through weak
// handles; when the target is destroyed the tween stops silently (no OnComplete). Tweens on
// inactive objects go on playing. Value tweens and delayed calls have no target unless one is
// given with SetTarget — bind a delayed call to the object its callback uses, so that it dies
// with it.
//
// Rotations interpolate Euler angles in degrees, not the shortest way, so RotateZ(obj, 360, t)
// with SetRelative() makes one full turn.
#pragma once

#include <cstddef>
#include <functional>

#include "gumdrop/engine/ColorTarget.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Tween.h"
#include "gumdrop/engine/TweenSequence.h"

namespace gumdrop::engine {

class Object;
class SceneObject;

namespace Tweens {

// --- transforms (world position and rotation; local position, rotation and scale) ---
Tween Move(SceneObject* obj, Vec3 to, float seconds);
Tween MoveX(SceneObject* obj, float x, float seconds);
Tween MoveY(SceneObject* obj, float y, float seconds);
/// x and y only; z stays as it is.
Tween MoveXY(SceneObject* obj, Vec2 to, float seconds);
Tween LocalMove(SceneObject* obj, Vec3 to, float seconds);
/// Moves to `goal`'s world position, following it while it moves (the end is read every step;
/// once `goal` is gone its last position is kept).
Tween MoveTo(SceneObject* obj, const SceneObject* goal, float seconds);
Tween Scale(SceneObject* obj, Vec3 to, float seconds);
Tween Scale(SceneObject* obj, float uniform, float seconds);
/// World rotation to Euler angles (degrees).
Tween Rotate(SceneObject* obj, Vec3 euler, float seconds);
Tween RotateZ(SceneObject* obj, float degrees, float seconds);
Tween LocalRotate(SceneObject* obj, Vec3 euler, float seconds);
Tween LocalRotateZ(SceneObject* obj, float degrees, float seconds);

// --- colour (any component implementing ColorTarget) ---
Tween ColorTo(ColorTarget* target, Color to, float seconds);
/// Alpha only.
Tween Fade(ColorTarget* target, float alpha, float seconds);

// --- anything else ---
/// A float read through `get` when the tween starts and written through `set` every step.
Tween Value(std::function<float()> get, std::function<void(float)> set, float to, float seconds);
/// Calls `fn` once after `seconds` of game time (SetUpdate(true): real time).
Tween DelayedCall(float seconds, std::function<void()> fn);
engine::Sequence Sequence();

// --- by target (an object, or a component a colour tween drives) ---
/// Ends every tween of `target`: bound to it, or sequences holding a tween of it. With
/// `complete` each jumps to its end and runs OnComplete first. Returns how many ended.
int Kill(const Object* target, bool complete = false);
int Complete(const Object* target);
int Pause(const Object* target);
int Play(const Object* target);
/// How many active tweens `target` has.
int CountOf(const Object* target);

// --- all ---
void KillAll(bool complete = false);
/// Makes room for `count` tweens at once, so that making them later allocates nothing more than
/// their callbacks.
void Reserve(size_t count);
/// Active top-level tweens and sequences.
int ActiveCount();

}  // namespace Tweens
}  // namespace gumdrop::engine
