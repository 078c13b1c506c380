/*
 * Runs tweens, delayed calls and sequences of them. A Make method takes a slot, fills its Record
 * and registers it, and the returned handle pairs the slot with a serial so that it goes stale
 * once the slot is reused. Each frame AfterTasks advances the top-level records and renders them
 * at their new time; a sequence renders its own parts. Ending a record only marks it, and Compact
 * frees marked slots after the step, so callbacks can end tweens while the list is being walked.
 */
#include "gumdrop/engine/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

namespace {

// A tween due within this much of the frame's time counts as due, as every game-time wait of the
// engine does: float frame deltas summed over a second can fall a hair short of it.
constexpr double kEps = 1e-6;
constexpr uint32_t kNoSlot = std::numeric_limits<uint32_t>::max();
constexpr double kInfinite = std::numeric_limits<double>::infinity();

// Serials start from the World's registry number in the high bits, so a handle never matches a
// tween of another World.
constexpr int kWorldSerialShift = 40;

enum class Kind : uint8_t { Transform, Follow, Color, Value, Call, Sequence };

// Zero stands for no object. It is also the default of ownerKey and targetKey, so the methods that
// work by target return early on it; otherwise they would match every tween that has no target.
uint64_t KeyOf(const Object* o) {
  return o ? o->Id().Packed() : 0;
}

}  // namespace

// The whole state of one slot, for whichever kind of tween uses it. Records are reused, so a new
// field that must not leak into the next tween has to be reset in FreeSlot.
struct TweenManager::Record {
  TweenSettings s;
  uint64_t serial = 0;
  uint64_t createdFrame = 0;
  bool inUse = false;
  bool ended = false;
  bool paused = false;
  bool started = false;      // the start value was taken (a sequence: its parts were ordered)
  bool fromApplied = false;  // From() set start and end already
  bool inSequence = false;
  bool doneFired = false;  // OnComplete ran for the current pass
  Kind kind = Kind::Call;
  Property property = Property::Position;
  uint8_t mask = 0;
  // given holds the numbers as asked for; start and end are the absolute values worked out from
  // them when the tween starts.
  float given[4] = {0, 0, 0, 0};
  float start[4] = {0, 0, 0, 0};
  float end[4] = {0, 0, 0, 0};
  float duration = 0;
  double elapsed = 0;  // top level: seconds advanced, delay included
  double lastT = 0;    // time of the last render

  Ref<SceneObject> obj;
  Ref<ColorTarget> color;
  Ref<Object> bound;
  Ref<SceneObject> follow;
  // These tell a tween that never had such a target from one whose target has died, since the Ref
  // is empty in both cases.
  bool needsObj = false, needsColor = false, hasBound = false;
  uint64_t ownerKey = 0;   // the scene object the tween belongs to
  uint64_t targetKey = 0;  // a component or object given with SetTarget, or the colour target

  std::function<float()> getter;
  std::function<void(float)> setter;

  // Sequence.
  struct Child {
    uint32_t slot = kNoSlot;  // kNoSlot: a callback
    uint64_t serial = 0;
    double at = 0;
    double length = 0;
    std::function<void()> call;
  };
  std::vector<Child> children;
  uint32_t parent = kNoSlot;
  double seqLength = 0;
  double lastPlaceAt = 0;
  double seqLocal = -1;  // position on the timeline after the last render; -1 before the start
  // The loop the timeline is in; RenderSequence plays through the earlier ones before raising it.
  int seqLoop = 0;
};

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Get() {
  return World::Current().Service<TweenManager>();
}

TweenManager* TweenManager::Find() {
  World* w = World::CurrentOrNull();
  return w ? w->FindService<TweenManager>() : nullptr;
}

// --- storage ---

uint32_t TweenManager::Acquire() {
  // The slot is not marked as used until Register runs, so callers check their arguments before
  // taking one. A failure in between would lose the slot.
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(records_.size());
    // Each Record has its own allocation, so a Record reference held across a callback stays valid
    // when that callback makes tweens and records_ grows.
    records_.push_back(std::make_unique<Record>());
    // Freeing and listing a slot later must not allocate in a frame.
    if (free_.capacity() < records_.size()) free_.reserve(records_.size() * 2);
    if (active_.capacity() < records_.size()) active_.reserve(records_.size() * 2);
  }
  return slot;
}

TweenId TweenManager::Register(uint32_t slot) {
  Record& r = *records_[slot];
  r.inUse = true;
  World* w = world();
  // The low 1 keeps the first serial from being 0, which marks an empty handle. World registry
  // number 3 starts at (3 << 40) + 1.
  if (nextSerial_ == 0)
    nextSerial_ = (uint64_t{w ? w->registry().serial() : 0} << kWorldSerialShift) | 1;
  r.serial = nextSerial_++;
  r.createdFrame = w ? w->clock.frameCount : 0;
  active_.push_back(slot);
  return TweenId{slot, r.serial};
}

// Parts are freed first, while the children list still names them. The serial check skips a part
// whose slot has moved on, and the inUse test keeps a slot from entering the free list twice.
void TweenManager::FreeSlot(uint32_t slot) {
  Record& r = *records_[slot];
  if (!r.inUse) return;
  for (const Record::Child& c : r.children)
    if (c.slot != kNoSlot && records_[c.slot]->serial == c.serial) FreeSlot(c.slot);
  // Reset field by field so the children vector keeps its storage for the next sequence.
  r.s = TweenSettings{};
  // With serial 0 no handle to the old tween can pass Live again.
  r.serial = 0;
  r.inUse = r.ended = r.paused = r.started = r.fromApplied = r.inSequence = r.doneFired = false;
  r.kind = Kind::Call;
  r.mask = 0;
  r.duration = 0;
  r.elapsed = r.lastT = 0;
  r.obj.Reset();
  r.color.Reset();
  r.bound.Reset();
  r.follow.Reset();
  r.needsObj = r.needsColor = r.hasBound = false;
  r.ownerKey = r.targetKey = 0;
  r.getter = nullptr;
  r.setter = nullptr;
  r.children.clear();
  r.parent = kNoSlot;
  r.seqLength = r.lastPlaceAt = 0;
  r.seqLocal = -1;
  r.seqLoop = 0;
  free_.push_back(slot);
}

void TweenManager::Compact() {
  dirty_ = false;
  size_t out = 0;
  // Entries that stay are shifted down in place, so tweens keep being stepped in the order they
  // were made.
  for (size_t i = 0; i < active_.size(); ++i) {
    uint32_t slot = active_[i];
    Record& r = *records_[slot];
    if (r.inSequence) continue;  // its sequence drives it now, and frees it
    if (r.ended) {
      FreeSlot(slot);
      continue;
    }
    active_[out++] = slot;
  }
  active_.resize(out);
}

// Makes the records ahead of time and puts them on the free list, so tweens up to that count need
// no new Record while the game runs.
void TweenManager::Reserve(size_t count) {
  if (records_.size() >= count) return;
  records_.reserve(count);
  free_.reserve(count * 2);
  active_.reserve(count * 2);
  while (records_.size() < count) {
    records_.push_back(std::make_unique<Record>());
    free_.push_back(static_cast<uint32_t>(records_.size() - 1));
  }
}

// Every method that takes a handle goes through here. An ended tween counts as gone at once, even
// though its slot is freed later.
TweenManager::Record* TweenManager::Live(TweenId id) const {
  if (id.serial == 0 || id.slot >= records_.size()) return nullptr;
  Record* r = records_[id.slot].get();
  if (!r->inUse || r->serial != id.serial || r->ended) return nullptr;
  return r;
}

// --- making ---

TweenId TweenManager::MakeTransform(SceneObject* obj, Property property, Vec3 to, uint8_t axes,
                                    float seconds) {
  if (!obj || !obj->IsAlive()) {
    Log::Warning("Tween", "a transform tween was asked for without a live object; nothing runs");
    return {};
  }
  uint32_t slot = Acquire();
  Record& r = *records_[slot];
  r.kind = Kind::Transform;
  r.property = property;
  // Bits 0, 1 and 2 select x, y and z, so axes 5 drives x and z and leaves y to other code.
  r.mask = axes & 7;
  r.given[0] = to.x;
  r.given[1] = to.y;
  r.given[2] = to.z;
  // Zero, negative and NaN times all become 0; such a tween shows its end value as soon as its
  // delay is over.
  r.duration = seconds > 0 ? seconds : 0;
  r.obj = obj;
  r.needsObj = true;
  r.ownerKey = KeyOf(obj);
  return Register(slot);
}

TweenId TweenManager::MakeFollow(SceneObject* obj, const SceneObject* goal, float seconds) {
  if (!obj || !obj->IsAlive() || !goal || !goal->IsAlive()) {
    Log::Warning("Tween", "a follow tween needs a live object and a live goal; nothing runs");
    return {};
  }
  // The goal's position now is only a first end value; RenderTween replaces it with the current
  // one on each render. If the goal dies, the tween carries on to the last position seen.
  TweenId id = MakeTransform(obj, Property::Position, goal->transform().position(), 7, seconds);
  Record& r = *records_[id.slot];
  r.kind = Kind::Follow;
  r.follow = const_cast<SceneObject*>(goal);
  return id;
}

TweenId TweenManager::MakeColor(ColorTarget* target, Color to, uint8_t channels, float seconds) {
  Ref<ColorTarget> ref(target);
  // The Ref is tested as well as the pointer, because it is what tells whether the target is
  // alive.
  if (!target || !ref) {
    Log::Warning("Tween", "a colour tween was asked for without a live target; nothing runs");
    return {};
  }
  uint32_t slot = Acquire();
  Record& r = *records_[slot];
  r.kind = Kind::Color;
  // Bits 0 to 3 select r, g, b and a, so channels 8 fades alpha alone.
  r.mask = channels & 15;
  r.given[0] = to.r;
  r.given[1] = to.g;
  r.given[2] = to.b;
  r.given[3] = to.a;
  r.duration = seconds > 0 ? seconds : 0;
  r.color = ref;
  r.needsColor = true;
  r.targetKey = ref.Id().Packed();
  // When the target is a component, its scene object becomes the owner, so killing or pausing by
  // that object finds the colour tween too.
  if (auto* c = dynamic_cast<Component*>(target)) r.ownerKey = KeyOf(c->gameObject());
  return Register(slot);
}

// A missing getter is allowed and makes the tween start from 0; a missing setter is refused.
TweenId TweenManager::MakeValue(std::function<float()> get, std::function<void(float)> set,
                                float to, float seconds) {
  if (!set) {
    Log::Warning("Tween", "a value tween was asked for without a setter; nothing runs");
    return {};
  }
  uint32_t slot = Acquire();
  Record& r = *records_[slot];
  r.kind = Kind::Value;
  r.mask = 1;
  r.given[0] = to;
  r.duration = seconds > 0 ? seconds : 0;
  r.getter = std::move(get);
  r.setter = std::move(set);
  return Register(slot);
}

TweenId TweenManager::MakeDelayedCall(float seconds, std::function<void()> fn) {
  uint32_t slot = Acquire();
  Record& r = *records_[slot];
  r.kind = Kind::Call;
  r.duration = seconds > 0 ? seconds : 0;
  // The call is stored as the completion callback of a tween that drives nothing. Setting
  // onComplete through Edit therefore replaces it, and killing without completing drops it.
  r.s.onComplete = std::move(fn);
  return Register(slot);
}

TweenId TweenManager::MakeSequence() {
  uint32_t slot = Acquire();
  Record& r = *records_[slot];
  r.kind = Kind::Sequence;
  return Register(slot);
}

// --- sequences ---

void TweenManager::AddToSequence(TweenId seq, TweenId child, Place place, float at) {
  Record* s = Live(seq);
  if (!s || s->kind != Kind::Sequence) {
    Log::Warning("Tween", "a part was added to a sequence that has ended; it is ignored");
    return;
  }
  if (s->started) {
    Log::Warning("Tween", "a part was added to a sequence that is already playing; it is ignored");
    return;
  }
  Record* c = Live(child);
  if (!c) {
    Log::Warning("Tween", "a tween that has ended was added to a sequence; it is ignored");
    return;
  }
  // A part must be untouched so far, because the sequence's timeline alone sets its time from now
  // on.
  if (c == s || c->inSequence || c->started || c->elapsed > 0) {
    Log::Warning("Tween",
                 "a tween already playing or in a sequence was added to a sequence; it is ignored");
    return;
  }
  // Climbs from the sequence through its parents. Finding the child there would close a loop, and
  // the recursive walks over parts would never finish.
  for (uint32_t p = s->parent; p != kNoSlot; p = records_[p]->parent)
    if (p == child.slot) {
      Log::Warning("Tween", "a sequence cannot hold a sequence it is part of; it is ignored");
      return;
    }
  if (c->s.loops < 0) Log::Warning("Tween", "an endless tween inside a sequence plays once");
  c->inSequence = true;
  c->parent = seq.slot;
  dirty_ = true;
  // Measured after inSequence is set, since Total would otherwise be infinite for an endless
  // tween. The length is stored, so set a part's delay and loops before adding it.
  double length = Total(*c);
  // Append A of 1 s, append B of 2 s, then join C of 3 s: A starts at 0, B and C at 1, and the
  // sequence lasts 4 s.
  double startAt = place == Place::Append ? s->seqLength
                   : place == Place::Join ? s->lastPlaceAt
                                          : std::max(0.0, static_cast<double>(at));
  s->lastPlaceAt = startAt;
  s->children.push_back({child.slot, child.serial, startAt, length, {}});
  s->seqLength = std::max(s->seqLength, startAt + length);
}

void TweenManager::AddInterval(TweenId seq, float seconds, bool prepend) {
  Record* s = Live(seq);
  if (!s || s->kind != Kind::Sequence || s->started) {
    Log::Warning("Tween", "an interval was added to a sequence that is playing or has ended");
    return;
  }
  double d = seconds > 0 ? seconds : 0;
  if (prepend) {
    // Prepending moves every part already placed, and the Join position with them.
    for (Record::Child& c : s->children) c.at += d;
    s->lastPlaceAt += d;
  } else {
    // The gap starts at the old end. On a 2 s sequence, a 0.5 s interval puts the next Append at
    // 2.5, while a Join starts with the gap at 2.
    s->lastPlaceAt = s->seqLength;
  }
  s->seqLength += d;
}

void TweenManager::AddCallback(TweenId seq, float at, bool append, std::function<void()> fn) {
  Record* s = Live(seq);
  if (!s || s->kind != Kind::Sequence || s->started) {
    Log::Warning("Tween", "a callback was added to a sequence that is playing or has ended");
    return;
  }
  double startAt = append ? s->seqLength : std::max(0.0, static_cast<double>(at));
  Record::Child c;
  c.at = startAt;
  c.call = std::move(fn);
  s->children.push_back(std::move(c));
  s->lastPlaceAt = startAt;
  // A callback has no length, but one placed past the end still extends the sequence to its own
  // time.
  s->seqLength = std::max(s->seqLength, startAt);
}

// --- durations ---

double TweenManager::Length(const Record& r) const {
  return r.kind == Kind::Sequence ? r.seqLength : r.duration;
}

double TweenManager::Total(const Record& r) const {
  int loops = r.s.loops;
  if (loops < 0) {
    if (!r.inSequence) return kInfinite;
    loops = 1;
  }
  // The delay counts once, not per loop: delay 0.5, length 2 and 3 loops last 6.5 s.
  return r.s.delay + Length(r) * loops;
}

// --- values ---

namespace {

Vec3 ReadTransform(const Transform& t, TweenManager::Property p) {
  switch (p) {
    case TweenManager::Property::Position:
      return t.position();
    case TweenManager::Property::LocalPosition:
      return t.localPosition;
    case TweenManager::Property::LocalScale:
      return t.localScale;
    case TweenManager::Property::Rotation:
      return t.rotation().EulerAngles();
    case TweenManager::Property::LocalRotation:
      return t.localRotation->EulerAngles();
  }
  return {};
}

void WriteTransform(Transform& t, TweenManager::Property p, Vec3 v) {
  switch (p) {
    case TweenManager::Property::Position:
      t.SetPosition(v);
      break;
    case TweenManager::Property::LocalPosition:
      t.localPosition = v;
      break;
    case TweenManager::Property::LocalScale:
      t.localScale = v;
      break;
    case TweenManager::Property::Rotation:
      // Rotations are tweened as three separate angles, not along the shortest turn: with linear
      // easing, a start of 350 and an end of 10 pass through 180 half way.
      t.SetRotation(Quat::Euler(v));
      break;
    case TweenManager::Property::LocalRotation:
      t.localRotation = Quat::Euler(v);
      break;
  }
}

}  // namespace

bool TweenManager::TargetAlive(const Record& r) const {
  if (r.needsObj && !r.obj) return false;
  if (r.needsColor && !r.color) return false;
  if (r.hasBound && !r.bound) return false;
  return true;
}

// Runs when the delay is over, not when the tween is made, so the tween leaves from the value its
// target has at that moment.
void TweenManager::Startup(Record& r) {
  r.started = true;
  if (r.kind == Kind::Call || r.kind == Kind::Sequence || r.fromApplied) return;
  float cur[4] = {0, 0, 0, 0};
  switch (r.kind) {
    case Kind::Transform:
    case Kind::Follow: {
      Vec3 v = ReadTransform(r.obj->transform(), r.property);
      cur[0] = v.x;
      cur[1] = v.y;
      cur[2] = v.z;
      break;
    }
    case Kind::Color: {
      Color c = r.color->GetColor();
      cur[0] = c.r;
      cur[1] = c.g;
      cur[2] = c.b;
      cur[3] = c.a;
      break;
    }
    case Kind::Value:
      cur[0] = r.getter ? r.getter() : 0.0f;
      break;
    default:
      break;
  }
  for (int i = 0; i < 4; ++i) {
    r.start[i] = cur[i];
    bool driven = (r.mask >> i) & 1;
    // Components that are not driven get the same start and end. For a relative tween, a current
    // value of 3 and a given 2 end at 5.
    r.end[i] = !driven ? cur[i] : (r.s.relative ? cur[i] + r.given[i] : r.given[i]);
  }
}

// t is the record's own time, delay included. With fire false no callbacks run, but values are
// still written.
void TweenManager::Render(Record& r, double t, bool fire) {
  if (r.kind == Kind::Sequence)
    RenderSequence(r, t, fire);
  else
    RenderTween(r, t, fire);
}

// Works the value out from t alone rather than from the previous frame, so a sequence can render
// the tween at any time, forwards or backwards.
void TweenManager::RenderTween(Record& r, double t, bool fire) {
  if (!r.started) {
    if (t + kEps < r.s.delay) return;
    if (!TargetAlive(r)) {
      EndRecord(r);
      return;
    }
    Startup(r);
  }
  if (!TargetAlive(r)) {  // the target was destroyed: stop without a word
    EndRecord(r);
    return;
  }
  int loops = r.s.loops < 0 ? (r.inSequence ? 1 : -1) : r.s.loops;
  double d = r.duration;
  double tt = std::max(0.0, t - r.s.delay);
  // Without this test the exact end would count as the start of another loop: with d = 2 and 3
  // loops, floor(6 / 2) is 3, while the last loop has index 2.
  bool atEnd = loops > 0 && (d <= 0 || tt + kEps >= d * loops);
  int64_t loop = 0;
  double frac = 1;
  if (atEnd) {
    loop = loops - 1;
  } else if (d > 0) {
    loop = static_cast<int64_t>(std::floor(tt / d));
    frac = std::clamp((tt - static_cast<double>(loop) * d) / d, 0.0, 1.0);
  }
  if (r.kind != Kind::Call) {
    float f = static_cast<float>(frac);
    // The progress is mirrored before easing, so the way back retraces the way out. An even number
    // of loops ends on the start value.
    if (r.s.loopType == LoopType::Yoyo && (loop & 1)) f = 1.0f - f;
    float e = EaseValue(r.s.ease, f);
    if (r.kind == Kind::Follow && r.follow) {
      Vec3 g = r.follow->transform().position();
      r.end[0] = g.x;
      r.end[1] = g.y;
      r.end[2] = g.z;
    }
    float v[4];
    // Each finished loop shifts the range by its own width: from 0 to 10, the middle of loop 2
    // gives 5 + 20 = 25.
    float inc = r.s.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f;
    // Written as a weighted sum so that e == 1 gives the end value exactly.
    for (int i = 0; i < 4; ++i)
      v[i] = r.start[i] * (1.0f - e) + r.end[i] * e + (r.end[i] - r.start[i]) * inc;
    switch (r.kind) {
      case Kind::Transform:
      case Kind::Follow: {
        Transform& tr = r.obj->transform();
        // With only some axes driven, the current value is read back so the others keep whatever
        // else has written to them.
        Vec3 out = (r.mask & 7) == 7 ? Vec3{} : ReadTransform(tr, r.property);
        if (r.mask & 1) out.x = v[0];
        if (r.mask & 2) out.y = v[1];
        if (r.mask & 4) out.z = v[2];
        WriteTransform(tr, r.property, out);
        break;
      }
      case Kind::Color: {
        ColorTarget* ct = r.color.get();
        Color c = (r.mask & 15) == 15 ? Color{} : ct->GetColor();
        if (r.mask & 1) c.r = v[0];
        if (r.mask & 2) c.g = v[1];
        if (r.mask & 4) c.b = v[2];
        if (r.mask & 8) c.a = v[3];
        ct->SetColor(c);
        break;
      }
      case Kind::Value:
        r.setter(v[0]);
        break;
      default:
        break;
    }
  }
  r.lastT = t;
  if (fire && r.s.onUpdate) r.s.onUpdate();
  if (!atEnd) {
    // Leaving the end re-arms onComplete, so a part replayed by its sequence's next loop reports
    // again, while repeated renders at the end stay silent.
    r.doneFired = false;
    return;
  }
  if (r.doneFired) return;
  r.doneFired = true;
  if (fire && r.s.onComplete) r.s.onComplete();
}

// Unlike a plain tween, a sequence has to travel from its last position to the new one, because
// its callbacks fire when the timeline passes them. seqLoop and seqLocal remember that position.
void TweenManager::RenderSequence(Record& r, double t, bool fire) {
  if (!r.started) {
    if (t + kEps < r.s.delay) return;
    if (!TargetAlive(r)) {
      EndRecord(r);
      return;
    }
    r.started = true;
    // Order the parts by start time, keeping the order they were added in (no allocation).
    auto& ch = r.children;
    for (size_t i = 1; i < ch.size(); ++i)
      for (size_t j = i; j > 0 && ch[j - 1].at > ch[j].at; --j) std::swap(ch[j - 1], ch[j]);
    // Starting below 0 puts parts and callbacks placed at time 0 inside the first range that is
    // crossed.
    r.seqLocal = -1;
    r.seqLoop = 0;
  }
  if (!TargetAlive(r)) {
    EndRecord(r);
    return;
  }
  int loops = r.s.loops < 0 ? (r.inSequence ? 1 : -1) : r.s.loops;
  double d = r.seqLength;
  double tt = std::max(0.0, t - r.s.delay);
  bool atEnd = loops > 0 && (d <= 0 || tt + kEps >= d * loops);
  int loop = 0;
  double local = 0;
  if (atEnd) {
    loop = loops - 1;
    local = d;
  } else if (d > 0) {
    loop = static_cast<int>(std::floor(tt / d));
    local = std::clamp(tt - loop * d, 0.0, d);
  }
  bool yoyo = r.s.loopType == LoopType::Yoyo;
  auto forwardPass = [&](int l) { return !(yoyo && (l & 1)); };

  // Played backwards by an enclosing sequence: rewind every part, then replay quietly.
  if (t + kEps < r.lastT) {
    // Going from last to first means that when several parts drive the same property, the earliest
    // one writes last and its start value stays.
    for (size_t i = r.children.size(); i-- > 0;) {
      const Record::Child& c = r.children[i];
      if (c.slot == kNoSlot || records_[c.slot]->serial != c.serial) continue;
      Record& cr = *records_[c.slot];
      if (!cr.ended && cr.started) Render(cr, 0, false);
    }
    r.seqLoop = 0;
    r.seqLocal = -1;
    fire = false;
  }
  // Plays out each loop passed since the last render, so a long frame skips no callback. With d =
  // 1, a jump from 0.5 to 2.5 finishes loop 0, runs all of loop 1 and stops half way through loop
  // 2.
  while (r.seqLoop < loop) {
    bool fwd = forwardPass(r.seqLoop);
    MoveChildren(r, r.seqLocal, fwd ? d : 0, fire);
    // A callback may have killed the sequence, and then nothing more of it may run.
    if (r.ended) return;
    ++r.seqLoop;
    if (yoyo) {
      // A yoyo pass begins where the last one stopped, so nothing is rewound.
      r.seqLocal = fwd ? d : 0;
    } else {
      // Restart: every part goes back to its start value, the last ones first.
      MoveChildren(r, d, 0, false);
      r.seqLocal = -1;
    }
  }
  double pos = forwardPass(loop) ? local : d - local;
  MoveChildren(r, r.seqLocal, pos, fire);
  if (r.ended) return;
  r.seqLocal = pos;
  r.lastT = t;
  if (fire && r.s.onUpdate) r.s.onUpdate();
  if (!atEnd) {
    r.doneFired = false;
    return;
  }
  if (r.doneFired) return;
  r.doneFired = true;
  if (fire && r.s.onComplete) r.s.onComplete();
}

void TweenManager::MoveChildren(Record& seq, double from, double to, bool fire) {
  auto& ch = seq.children;
  auto childOf = [&](const Record::Child& c) -> Record* {
    if (c.slot == kNoSlot) return nullptr;
    Record* cr = records_[c.slot].get();
    return (cr->serial == c.serial && !cr->ended) ? cr : nullptr;
  };
  if (to >= from) {
    for (size_t i = 0; i < ch.size(); ++i) {
      const Record::Child& c = ch[i];
      if (c.slot == kNoSlot) {
        // The range leaves out from and includes to, so a callback at 1.0 fires in the step from
        // 0.9 to 1.0 and not again from 1.0 to 1.1.
        if (fire && c.call && c.at > from + kEps && c.at <= to + kEps) c.call();
      } else if (Record* cr = childOf(c)) {
        // Skips parts not yet reached and parts that were over before this step. One that is
        // crossed completely is still rendered, at its end.
        if (c.at > to + kEps || from > c.at + c.length + kEps) continue;
        double local = to - c.at;
        if (local + kEps >= c.length) local = c.length;
        Render(*cr, std::max(0.0, local), fire);
      }
      if (seq.ended) return;
    }
  } else {
    // Backwards, the list is walked in reverse, and a part that lies wholly after the new position
    // is put back to its start by the clamp to 0.
    for (size_t i = ch.size(); i-- > 0;) {
      const Record::Child& c = ch[i];
      if (c.slot == kNoSlot) {
        if (fire && c.call && c.at >= to - kEps && c.at < from - kEps) c.call();
      } else if (Record* cr = childOf(c)) {
        if (c.at > from + kEps || to > c.at + c.length + kEps) continue;
        Render(*cr, std::max(0.0, to - c.at), fire);
      }
      if (seq.ended) return;
    }
  }
}

// --- stepping ---

void TweenManager::AfterTasks(World& world) {
  frame_ = world.clock.frameCount;
  const float dt = world.clock.deltaTime;
  const float udt = world.clock.unscaledDeltaTime;
  stepping_ = true;
  // By index: callbacks may make tweens, which are appended (and wait for the next frame).
  for (size_t i = 0; i < active_.size(); ++i) {
    Record& r = *records_[active_[i]];
    // Each tween picks its own clock, so an unscaled one is advanced by the unscaled frame time.
    Step(r, r.s.unscaled ? udt : dt);
  }
  stepping_ = false;
  // Freeing waits until the loop is over: it rewrites active_, and it would destroy a callback
  // that is still running.
  if (dirty_) Compact();
}

void TweenManager::Step(Record& r, float dt) {
  if (!r.inUse || r.ended || r.paused || r.inSequence) return;
  if (r.createdFrame == frame_) return;  // made during this frame: no time has passed for it
  r.elapsed += dt;
  double total = Total(r);
  if (r.elapsed + kEps >= total) {
    // Renders at the exact total, not at the overshot time, so the tween lands on its last value
    // before it is marked as ended.
    Render(r, total, true);
    EndRecord(r);
  } else {
    Render(r, r.elapsed, true);
  }
}

// Neither changes the target nor runs callbacks. Parts are ended along with their sequence, so
// handles to them stop being live at the same moment.
void TweenManager::EndRecord(Record& r) {
  if (r.ended) return;
  r.ended = true;
  dirty_ = true;
  for (const Record::Child& c : r.children)
    if (c.slot != kNoSlot && records_[c.slot]->serial == c.serial) EndRecord(*records_[c.slot]);
}

void TweenManager::CompleteRecord(Record& r) {
  if (r.ended) return;
  double total = Total(r);
  if (std::isfinite(total)) {
    Render(r, total, true);
  } else {
    // An endless tween finishes the loop it is in.
    double len = Length(r);
    double tt = std::max(0.0, r.elapsed - r.s.delay);
    double t = r.s.delay + (len > 0 ? (std::floor(tt / len) + 1) * len : 0);
    Render(r, t, true);
    // An endless tween has no last loop, so Render does not report completion for it. If Render
    // found the target gone, the record has already ended and nothing is called.
    if (!r.ended && r.s.onComplete) r.s.onComplete();
  }
  EndRecord(r);
}

// --- one tween ---

TweenSettings* TweenManager::Edit(TweenId id) {
  // The pointer leads into the record itself, so use it at once and do not keep it beyond the
  // tween's life.
  Record* r = Live(id);
  return r ? &r->s : nullptr;
}

void TweenManager::ApplyFrom(TweenId id) {
  Record* r = Live(id);
  if (!r) return;
  if (r->started || r->kind == Kind::Call || r->kind == Kind::Sequence || r->kind == Kind::Follow) {
    Log::Warning("Tween",
                 "From() applies only to a value, transform or colour tween not yet "
                 "started; it is ignored");
    return;
  }
  if (!TargetAlive(*r)) return;
  // Take the current value as the end, then jump to the given start at once.
  Startup(*r);
  // The tween still has its delay to wait out, so it counts as not started; fromApplied then stops
  // the later Startup from replacing these values.
  r->started = false;
  for (int i = 0; i < 4; ++i) {
    if (!((r->mask >> i) & 1)) continue;
    float cur = r->start[i];
    r->end[i] = cur;
    // With a current value of 10 and a given 3 the tween runs from 3 to 10, or from 13 to 10 when
    // relative. The flag is read here, so set it before calling this.
    r->start[i] = r->s.relative ? cur + r->given[i] : r->given[i];
  }
  r->fromApplied = true;
  float e[4];
  std::copy(std::begin(r->start), std::end(r->start), e);
  switch (r->kind) {
    case Kind::Transform: {
      Transform& tr = r->obj->transform();
      Vec3 out = ReadTransform(tr, r->property);
      if (r->mask & 1) out.x = e[0];
      if (r->mask & 2) out.y = e[1];
      if (r->mask & 4) out.z = e[2];
      // Written now, so the old value does not show while the delay runs.
      WriteTransform(tr, r->property, out);
      break;
    }
    case Kind::Color: {
      Color c = r->color->GetColor();
      if (r->mask & 1) c.r = e[0];
      if (r->mask & 2) c.g = e[1];
      if (r->mask & 4) c.b = e[2];
      if (r->mask & 8) c.a = e[3];
      r->color->SetColor(c);
      break;
    }
    case Kind::Value:
      r->setter(e[0]);
      break;
    default:
      break;
  }
}

void TweenManager::SetTarget(TweenId id, const Object* target) {
  Record* r = Live(id);
  if (!r) return;
  if (!target) {
    r->bound.Reset();
    r->hasBound = false;
    // A colour tween falls back to its colour target as the key, as MakeColor set it.
    r->targetKey = r->kind == Kind::Color ? r->color.Id().Packed() : 0;
    return;
  }
  r->bound = const_cast<Object*>(target);
  // From here on the tween also ends when this object dies, besides any target it drives.
  r->hasBound = true;
  r->targetKey = KeyOf(target);
  if (auto* c = dynamic_cast<const Component*>(target))
    r->ownerKey = KeyOf(c->gameObject());
  else if (!r->needsObj)
    r->ownerKey = KeyOf(target);
}

void TweenManager::Kill(TweenId id, bool complete) {
  Record* r = Live(id);
  if (!r) return;
  if (r->inSequence) {
    Log::Warning("Tween", "a tween inside a sequence ends with its sequence; kill the sequence");
    return;
  }
  if (complete)
    CompleteRecord(*r);
  else
    EndRecord(*r);
}

void TweenManager::Complete(TweenId id) {
  Kill(id, true);
}

void TweenManager::Pause(TweenId id, bool paused) {
  Record* r = Live(id);
  if (!r) return;
  if (r->inSequence) {
    Log::Warning("Tween", "a tween inside a sequence is paused with its sequence");
    return;
  }
  r->paused = paused;
}

bool TweenManager::IsActive(TweenId id) const {
  return Live(id) != nullptr;
}

// A part plays only if neither it nor any sequence around it is paused. Waiting out a delay counts
// as playing.
bool TweenManager::IsPlaying(TweenId id) const {
  const Record* r = Live(id);
  if (!r) return false;
  while (r && !r->paused) {
    if (!r->inSequence) return true;
    r = records_[r->parent].get();
  }
  return false;
}

float TweenManager::Elapsed(TweenId id) const {
  const Record* r = Live(id);
  if (!r) return 0;
  // Step does not advance parts, so their elapsed stays 0 and the time of their last render is
  // used instead.
  return static_cast<float>(r->inSequence ? r->lastT : r->elapsed);
}

float TweenManager::Duration(TweenId id, bool includeLoops) const {
  const Record* r = Live(id);
  if (!r) return 0;
  // Without loops this is one pass, delay left out. With loops the delay is included, and an
  // endless top-level tween gives infinity.
  return static_cast<float>(includeLoops ? Total(*r) : Length(*r));
}

// --- by target ---

bool TweenManager::Matches(const Record& r, uint64_t key) const {
  if (r.ownerKey == key || r.targetKey == key) return true;
  for (const Record::Child& c : r.children)
    if (c.slot != kNoSlot && records_[c.slot]->serial == c.serial &&
        Matches(*records_[c.slot], key))
      return true;
  return false;
}

int TweenManager::Kill(const Object* target, bool complete) {
  uint64_t key = KeyOf(target);
  if (!key) return 0;
  int n = 0;
  // Only the tweens that exist now: a completion callback may start new ones on the target.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    Record& r = *records_[active_[i]];
    if (!r.inUse || r.ended || r.inSequence || !Matches(r, key)) continue;
    if (complete)
      CompleteRecord(r);
    else
      EndRecord(r);
    ++n;
  }
  return n;
}

int TweenManager::Complete(const Object* target) {
  return Kill(target, true);
}

int TweenManager::Pause(const Object* target, bool paused) {
  uint64_t key = KeyOf(target);
  if (!key) return 0;
  int n = 0;
  for (uint32_t slot : active_) {
    Record& r = *records_[slot];
    if (!r.inUse || r.ended || r.inSequence || !Matches(r, key)) continue;
    // Pausing runs no callbacks, so active_ cannot change during this loop.
    r.paused = paused;
    ++n;
  }
  return n;
}

// A sequence counts once however many of its parts match, and paused tweens are included.
int TweenManager::CountOf(const Object* target) const {
  uint64_t key = KeyOf(target);
  if (!key) return 0;
  int n = 0;
  for (uint32_t slot : active_) {
    const Record& r = *records_[slot];
    if (r.inUse && !r.ended && !r.inSequence && Matches(r, key)) ++n;
  }
  return n;
}

void TweenManager::KillAll(bool complete) {
  // Taken before the loop so that tweens started by completion callbacks survive.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    Record& r = *records_[active_[i]];
    if (!r.inUse || r.ended || r.inSequence) continue;
    if (complete)
      CompleteRecord(r);
    else
      EndRecord(r);
  }
  // Freed in the next frame's step: a callback running now may belong to one of them.
}

int TweenManager::ActiveCount() const {
  int n = 0;
  for (uint32_t slot : active_) {
    const Record& r = *records_[slot];
    if (r.inUse && !r.ended && !r.inSequence) ++n;
  }
  return n;
}

}  // namespace gumdrop::engine
