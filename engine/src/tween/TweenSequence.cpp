/*
 * Builds up a tween sequence through chained calls. Each builder method looks up the manager,
 * forwards its request with the sequence's id_, and returns *this so that calls can be strung
 * together. Without a manager the request is dropped, but the chain still goes on.
 */
#include "gumdrop/engine/TweenSequence.h"

#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/TweenManager.h"

namespace gumdrop::engine {

namespace {
TweenManager* Manager() {
  TweenManager* m = TweenManager::Find();
  // Reached once per builder call: a chain of three calls with no manager comes here three times.
  if (!m) Log::Warning("Tween", "a sequence was built with no tween manager in the current World");
  return m;
}
}  // namespace

Sequence& Sequence::Append(TweenId child) {
  if (TweenManager* m = Manager()) m->AddToSequence(id_, child, TweenManager::Place::Append, 0);
  return *this;
}
Sequence& Sequence::Join(TweenId child) {
  if (TweenManager* m = Manager()) m->AddToSequence(id_, child, TweenManager::Place::Join, 0);
  return *this;
}
Sequence& Sequence::Insert(float seconds, TweenId child) {
  if (TweenManager* m = Manager())
    m->AddToSequence(id_, child, TweenManager::Place::Insert, seconds);
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (TweenManager* m = Manager()) m->AddInterval(id_, seconds, false);
  return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
  if (TweenManager* m = Manager()) m->AddInterval(id_, seconds, true);
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  // The true flag selects appending, so the time is just 0; InsertCallback passes false with its
  // own time.
  if (TweenManager* m = Manager()) m->AddCallback(id_, 0, true, std::move(fn));
  return *this;
}
Sequence& Sequence::InsertCallback(float seconds, std::function<void()> fn) {
  if (TweenManager* m = Manager()) m->AddCallback(id_, seconds, false, std::move(fn));
  return *this;
}

}  // namespace gumdrop::engine
