// A sequence: tweens, pauses and calls laid out on one timeline and played as one tween.
//
//   Sequence s = Tweens::Sequence();
//   s.Append(Tweens::Move(piece, away, 0.3f))       // 0.0 .. 0.3
//    .Join(Tweens::Scale(piece, 1.5f, 0.3f))         // alongside the move
//    .AppendInterval(0.1f)                           // 0.3 .. 0.4
//    .Append(Tweens::Move(piece, centre, 0.3f))      // 0.4 .. 0.7, starts where the first ended
//    .AppendCallback([] { ... })                     // at 0.7
//    .SetLoops(2, LoopType::Yoyo);
//
// A tween put in a sequence is driven by it (it no longer plays on its own, and its own loops and
// delay count inside its place); it takes its start value when the sequence's time first reaches
// it, so appended moves chain. Endless loops inside a sequence play once. A sequence can be built
// only until it starts playing (the frame after it was made); later additions are refused with a
// warning. Sequences nest. Restart loops rewind every part to its start value; Yoyo loops play
// the timeline backwards, calls included (a call fires at each crossing of its time); Incremental
// loops play as Restart.
#pragma once

#include <functional>

#include "gumdrop/engine/Tween.h"
#include "gumdrop/engine/TweenControl.h"

namespace gumdrop::engine {

class Sequence : public TweenControl<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(TweenId id) : TweenControl<Sequence>(id) {}

  /// After everything so far.
  Sequence& Append(Tween tween) { return Append(tween.id()); }
  Sequence& Append(const Sequence& inner) { return Append(inner.id()); }
  /// Alongside the last appended (or inserted) part, starting with it.
  Sequence& Join(Tween tween) { return Join(tween.id()); }
  Sequence& Join(const Sequence& inner) { return Join(inner.id()); }
  /// At `seconds` from the start of the sequence, whatever else is there.
  Sequence& Insert(float seconds, Tween tween) { return Insert(seconds, tween.id()); }
  Sequence& Insert(float seconds, const Sequence& inner) { return Insert(seconds, inner.id()); }
  /// A pause after everything so far.
  Sequence& AppendInterval(float seconds);
  /// A call after everything so far.
  Sequence& AppendCallback(std::function<void()> fn);
  /// A call at `seconds` from the start.
  Sequence& InsertCallback(float seconds, std::function<void()> fn);
  /// Moves everything so far later by `seconds`.
  Sequence& PrependInterval(float seconds);

  /// As a plain handle (for putting this sequence into another).
  Tween AsTween() const { return Tween(id_); }

 private:
  Sequence& Append(TweenId child);
  Sequence& Join(TweenId child);
  Sequence& Insert(float seconds, TweenId child);
};

}  // namespace gumdrop::engine
