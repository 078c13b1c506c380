// What every tween handle can do: the chainable settings and the controls shared by single
// tweens (Tween) and sequences (Sequence). See Tweens.h for how game code makes tweens.
#pragma once

#include <cstdint>
#include <functional>

#include "gumdrop/engine/Ease.h"

namespace gumdrop::engine {

class Object;

/// How a tween with more than one loop plays its later loops.
enum class LoopType : uint8_t {
  Restart,      // each loop starts again from the start value
  Yoyo,         // every second loop plays backwards (ping-pong)
  Incremental,  // each loop goes on from where the last one ended by the same change
};

/// Generation-checked id of a tween: a slot and a serial that is never reused in the process, so
/// a handle to a finished tween stays inactive even after its slot holds a new tween.
struct TweenId {
  uint32_t slot = 0;
  uint64_t serial = 0;  // 0: no tween
  bool operator==(const TweenId&) const = default;
};

/// The authored settings of one tween, edited through a handle.
struct TweenSettings {
  Ease ease = Ease::Linear;
  float delay = 0;  // seconds before it starts, once (not before every loop)
  int loops = 1;    // plays in all; -1 repeats until killed
  LoopType loopType = LoopType::Restart;
  bool relative = false;  // the end value is start + the given value
  bool unscaled = false;  // advances with unscaled time (runs while the game is paused)
  std::function<void()> onComplete;
  std::function<void()> onUpdate;
};

namespace tween_detail {
// Entry points into the current World's TweenManager (defined there); each does nothing on an
// id that is no longer active.
TweenSettings* Edit(TweenId id);
void From(TweenId id);
void SetTarget(TweenId id, const Object* target);
void Kill(TweenId id, bool complete);
void Complete(TweenId id);
void Pause(TweenId id, bool paused);
bool IsActive(TweenId id);
bool IsPlaying(TweenId id);
float Elapsed(TweenId id);
float Duration(TweenId id, bool includeLoops);
}  // namespace tween_detail

/// Chainable settings; `Self` is the handle class, so a chain keeps its type:
///   Tweens::Move(obj, to, 0.3f).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
/// A handle is a value: copy it freely. On a tween that has ended every call does nothing and
/// every query answers "not active".
template <class Self>
class TweenControl {
 public:
  TweenId id() const { return id_; }

  Self& SetEase(Ease ease) {
    if (TweenSettings* s = tween_detail::Edit(id_)) s->ease = ease;
    return self();
  }
  /// Waits `seconds` before starting; the start value is taken when the delay is over.
  Self& SetDelay(float seconds) {
    if (TweenSettings* s = tween_detail::Edit(id_)) s->delay = seconds > 0 ? seconds : 0;
    return self();
  }
  /// `loops` plays in all (-1: until killed; 0 counts as 1).
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    if (TweenSettings* s = tween_detail::Edit(id_)) {
      s->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
      s->loopType = type;
    }
    return self();
  }
  /// The given value is a change from the start value ("by") rather than an end value ("to").
  /// Call it before From().
  Self& SetRelative(bool relative = true) {
    if (TweenSettings* s = tween_detail::Edit(id_)) s->relative = relative;
    return self();
  }
  /// Plays from the given value to the current one instead; jumps to the given value at once.
  Self& From() {
    tween_detail::From(id_);
    return self();
  }
  /// Advances with unscaled time when true.
  Self& SetUpdate(bool unscaled) {
    if (TweenSettings* s = tween_detail::Edit(id_)) s->unscaled = unscaled;
    return self();
  }
  /// Binds the tween to an object (or a component): it is killed by Tweens::Kill(target) and
  /// stops silently when the target is destroyed. Transform and colour tweens are bound to their
  /// object already.
  Self& SetTarget(const Object* target) {
    tween_detail::SetTarget(id_, target);
    return self();
  }
  /// Runs once when the tween reaches its end (after its last loop). Not run when it is killed
  /// without completing or when its target is destroyed.
  Self& OnComplete(std::function<void()> fn) {
    if (TweenSettings* s = tween_detail::Edit(id_)) s->onComplete = std::move(fn);
    return self();
  }
  /// Runs after every step that moved the tween.
  Self& OnUpdate(std::function<void()> fn) {
    if (TweenSettings* s = tween_detail::Edit(id_)) s->onUpdate = std::move(fn);
    return self();
  }

  /// Stops the tween where it is; with `complete` it first jumps to its end and runs OnComplete.
  void Kill(bool complete = false) const { tween_detail::Kill(id_, complete); }
  /// Jumps to the end, runs OnComplete and ends the tween (an endless tween ends its current loop).
  void Complete() const { tween_detail::Complete(id_); }
  void Pause() const { tween_detail::Pause(id_, true); }
  void Play() const { tween_detail::Pause(id_, false); }

  /// Not yet ended (playing, paused or waiting for its delay).
  bool IsActive() const { return tween_detail::IsActive(id_); }
  /// Active and not paused.
  bool IsPlaying() const { return tween_detail::IsPlaying(id_); }
  explicit operator bool() const { return IsActive(); }
  /// Seconds it has advanced, its delay included.
  float Elapsed() const { return tween_detail::Elapsed(id_); }
  /// Seconds of one loop, or of all loops and the delay (infinite for endless loops).
  float Duration(bool includeLoops = false) const {
    return tween_detail::Duration(id_, includeLoops);
  }

 protected:
  TweenControl() = default;
  explicit TweenControl(TweenId id) : id_(id) {}
  TweenId id_;

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

}  // namespace gumdrop::engine
