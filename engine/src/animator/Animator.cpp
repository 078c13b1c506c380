/*
 * Plays an animator controller on a scene object. Advance is one frame's step: it sends the entry
 * events still owed, spends the frame's time through exit-time transitions, takes at most one
 * transition on conditions, then writes the state's curves to their targets. When nothing but time
 * would move, the animator goes to rest, and CatchUp later adds the frames it missed, so whatever
 * reads the time or changes what the time depends on has to catch up first. Messages sent on the
 * way can change this same animator; serial_ tells the running step to stop when they do.
 */
#include "gumdrop/engine/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "gumdrop/engine/AnimatorSystem.h"
#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

namespace {

// As every game-time wait of the engine: float frame deltas summed can fall a hair short.
constexpr double kEps = 1e-6;
// Exit-time transitions taken in one frame before the chain is cut (clips of length 0 that lead
// to each other would otherwise never end).
constexpr int kMaxChain = 16;

// CurrentStateName returns a reference, so its empty answer needs an object that outlives the
// call.
const std::string kNoState;

// One frame's time added to a state's: the same sum whether the frame is stepped or caught up.
inline double Later(double total, double seconds, double stateSpeed) {
  // AdvanceTime and CatchUp both add time through here. Rounding depends on how a sum is grouped,
  // so a second way of writing it could let a rested animator drift from a stepped one. At state
  // speed 2, a frame of 0.25 s adds 0.5.
  return total + seconds * stateSpeed;
}

const char* TypeText(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Trigger:
      return "trigger";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
  }
  return "?";
}

}  // namespace

// Has to run before an Animator with a controller path is loaded: Load asks for the loader first
// and fails when there is none.
void RegisterAnimatorAssets() {
  Resources::RegisterLoader<AnimatorController>(
      [](const nlohmann::json& j, const std::string& file, std::vector<std::string>& errors) {
        return AnimatorController::FromJson(j, file, errors);
      });
  ComponentFactory::Register<Animator>("Animator");
}

// The frames missed while resting are added first, so that the copy starts from the time this one
// has really reached.
std::unique_ptr<Component> Animator::Clone() const {
  CatchUp();
  return std::make_unique<Animator>(*this);
}

// Awake sets owner_ when the object has a World. While it is null there is nothing to wake, and
// the value is just stored.
Animator::Speed& Animator::Speed::operator=(float v) {
  if (owner_) owner_->Wake();  // the frames before keep the old speed
  value_ = v;
  return *this;
}

// Each key may be absent or null, which keeps the present setting. The first bad key ends the load
// with a message, and the keys read before it stay applied. JSON that is not an object counts as
// no settings.
Status Animator::Load(const nlohmann::json& json, TemplateLoadContext&) {
  if (!json.is_object()) return Status::Ok();
  Wake();
  std::string why;
  if (json.contains("controller") && !json["controller"].is_null()) {
    std::string path;
    if (!JsonReader::Convert(json["controller"], path, why)) {
      return Status::Fail("controller: " + why);
    }
    if (!path.empty()) {
      if (!Resources::HasLoader(std::type_index(typeid(AnimatorController)))) {
        return Status::Fail(
            "controller: animator assets are not registered (RegisterAnimatorAssets)");
      }
      // The World's store keeps the controller for as long as the World runs.
      const AnimatorController* c = Resources::Load<AnimatorController>(path).get();
      if (!c) {
        std::vector<std::string> errs = Resources::LastErrors(path);
        return Status::Fail("controller \"" + path + "\" could not be loaded" +
                            (errs.empty() ? std::string() : ": " + errs.front()));
      }
      controller_ = c;
      // The values, state index and curve targets in hand were made for the previous controller.
      // The next use binds again and rebuilds them.
      bound_ = false;
    }
  }
  if (json.contains("speed") && !json["speed"].is_null()) {
    // Read into a local first, so that a refused value such as -1 leaves the speed as it was.
    float v = speed;
    if (!JsonReader::Convert(json["speed"], v, why)) {
      return Status::Fail("speed: " + why);
    }
    if (v < 0) {
      return Status::Fail("speed: must be 0 or more");
    }
    speed = v;
  }
  if (json.contains("keepStateOnDisable") && !json["keepStateOnDisable"].is_null() &&
      !JsonReader::Convert(json["keepStateOnDisable"], keepStateOnDisable, why)) {
    return Status::Fail("keepStateOnDisable: " + why);
  }
  return Status::Ok();
}

// --- lifecycle ---

void Animator::Awake() {
  if (World* w = gameObject()->world()) {
    speed.owner_ = this;
    w->Service<AnimatorSystem>().Register(this);
  }
  Touch();
}

void Animator::OnEnable() {
  Wake();
  Touch();
}

void Animator::OnDisable() {
  Wake();  // its time up to the moment it stops, which it keeps with keepStateOnDisable
  // Reset lazily: values set while disabled, or by other components as the object comes back,
  // apply to the fresh state.
  if (!keepStateOnDisable) bound_ = false;
}

// Called when playback starts over. The current frame is marked as one that adds no time, so a
// state started in frame 120 begins to move in frame 121. Raising serial_ tells a step already
// running further up the call stack, one whose event handler called Play for instance, that the
// state it was working on has been replaced.
void Animator::Touch() {
  World* w = gameObject() ? gameObject()->world() : nullptr;
  skipFrame_ = w ? w->clock.frameCount : 0;
  ++serial_;
}

// Starts from nothing: parameters at their defaults, the default state at time 0, and each curve's
// target looked up by path. Also runs without a controller, and then leaves the lists empty.
void Animator::Bind() {
  bound_ = true;
  // Makes the quietVersion_ noted for the old values stale, so the transitions on conditions are
  // tried again.
  ++paramVersion_;
  values_.clear();
  curveTargets_.clear();
  state_ = 0;
  total_ = 0;
  entryPending_ = false;
  fresh_ = true;
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters)
    values_.push_back({p.defaultBool, p.defaultFloat, p.defaultInt});
  state_ = controller_->defaultState;
  // The entry events are left to the next Advance, so a setter that happens to bind sends no
  // messages.
  entryPending_ = true;
  curveTargets_.resize(controller_->curveCount);
  SceneObject* self = gameObject();
  if (!self) return;
  for (const AnimatorState& s : controller_->states)
    for (size_t k = 0; k < s.curves.size(); ++k) {
      const std::string& path = s.curves[k].path;
      SceneObject* target = path.empty() ? self : self->Find(path);
      if (!target)
        Warn("path:" + path,
             "no object at \"" + path + "\" for a curve of state \"" + s.name + "\"");
      // Each curve of the controller has a slot of its own: a state with firstCurve 3 and two
      // curves uses slots 3 and 4. A target that was not found leaves its slot null, and
      // ApplyCurves passes over it until another Bind looks again.
      curveTargets_[s.firstCurve + k].object = target;
    }
}

void Animator::EnsureBound() {
  if (!bound_) Bind();
}

// Logs once per key and controller. The keys are kept in the controller, so of ten animators
// sharing it the first to ask is the one named. Callers put a prefix such as "type:" or "state:"
// before the name, so two kinds of mistake with the same name are both reported.
void Animator::Warn(std::string_view key, const std::string& text) const {
  if (!controller_ || !controller_->FirstWarning(key)) return;
  std::string who = gameObject() ? gameObject()->name : std::string("?");
  Log::Warning("Animator", controller_->file + ": " + text + " (asked by \"" + who + "\")");
}

// --- controller ---

void Animator::SetController(const AnimatorController* controller) {
  if (controller == controller_) return;
  // Before controller_ changes, because CatchUp needs the old controller's state to know how fast
  // the missed frames ran.
  Wake();
  controller_ = controller;
  bound_ = false;
  Touch();
}

// --- parameters ---

int Animator::Param(std::string_view name, AnimatorParameterType type) const {
  // Gives the index used for both values_ and the controller's parameters, or -1 without a
  // controller, for an unknown name or for another type. There is no conversion: SetFloat on an
  // int parameter warns and changes nothing.
  if (!controller_) return -1;
  int i = controller_->FindParameter(name);
  if (i < 0) {
    Warn(name, "no parameter \"" + std::string(name) + "\"");
    return -1;
  }
  AnimatorParameterType actual = controller_->parameters[static_cast<size_t>(i)].type;
  if (actual != type) {
    Warn(std::string("type:") + std::string(name), "parameter \"" + std::string(name) + "\" is a " +
                                                       TypeText(actual) + ", not a " +
                                                       TypeText(type));
    return -1;
  }
  return i;
}

// True when a setter may return without waking the animator, so a game that sets the same value
// every frame does not end the rest each time. An unbound animator has no current values to
// compare with, so the setter has to go on and bind.
bool Animator::SetsNothing(std::string_view name, AnimatorParameterType type,
                           const Value& v) const {
  // Only a resting animator is spared: one being stepped has nothing to catch up.
  if (berth_.rest == Rest::None || !bound_) return false;
  int i = Param(name, type);
  if (i < 0) return true;  // warned, and nothing to set
  const Value& now = values_[static_cast<size_t>(i)];
  switch (type) {
    case AnimatorParameterType::Trigger:
    case AnimatorParameterType::Bool:
      return now.b == v.b;
    case AnimatorParameterType::Float:
      // Compared by bits because == would not do: 0.0f and -0.0f are equal but read back
      // differently, and a NaN is not equal even to itself.
      return std::memcmp(&now.f, &v.f, sizeof v.f) == 0;  // the same bits read back
    case AnimatorParameterType::Int:
      return now.i == v.i;
  }
  return false;
}

// The trigger stays set until a transition that has it as a condition is taken, ResetTrigger
// clears it or a Bind starts over. Setting it twice before then counts once.
void Animator::SetTrigger(std::string_view name) {
  if (SetsNothing(name, AnimatorParameterType::Trigger, {true, 0, 0})) return;
  Wake();
  EnsureBound();
  int i = Param(name, AnimatorParameterType::Trigger);
  if (i >= 0) {
    values_[static_cast<size_t>(i)].b = true;
    // The new version makes Advance try the transitions on conditions again, and keeps
    // OnlyTimeMoves from allowing a rest before it has.
    ++paramVersion_;
  }
}

void Animator::ResetTrigger(std::string_view name) {
  if (SetsNothing(name, AnimatorParameterType::Trigger, {false, 0, 0})) return;
  Wake();
  EnsureBound();
  int i = Param(name, AnimatorParameterType::Trigger);
  if (i >= 0) {
    values_[static_cast<size_t>(i)].b = false;
    ++paramVersion_;
  }
}

bool Animator::IsTriggerSet(std::string_view name) const {
  int i = Param(name, AnimatorParameterType::Trigger);
  return i >= 0 && bound_ && values_[static_cast<size_t>(i)].b;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (SetsNothing(name, AnimatorParameterType::Bool, {value, 0, 0})) return;
  Wake();
  // Binding has to come before the write. After OnDisable has cleared bound_, a Bind left for
  // later would put the default back over this value.
  EnsureBound();
  int i = Param(name, AnimatorParameterType::Bool);
  if (i >= 0) {
    values_[static_cast<size_t>(i)].b = value;
    ++paramVersion_;
  }
}

bool Animator::GetBool(std::string_view name) const {
  int i = Param(name, AnimatorParameterType::Bool);
  if (i < 0) return false;
  auto k = static_cast<size_t>(i);
  // Before binding, this answers with the default that Bind is going to put in, so a query need
  // not bind.
  return bound_ ? values_[k].b : controller_->parameters[k].defaultBool;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (SetsNothing(name, AnimatorParameterType::Float, {false, value, 0})) return;
  Wake();
  EnsureBound();
  int i = Param(name, AnimatorParameterType::Float);
  if (i >= 0) {
    values_[static_cast<size_t>(i)].f = value;
    ++paramVersion_;
  }
}

float Animator::GetFloat(std::string_view name) const {
  int i = Param(name, AnimatorParameterType::Float);
  if (i < 0) return 0;
  auto k = static_cast<size_t>(i);
  return bound_ ? values_[k].f : controller_->parameters[k].defaultFloat;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (SetsNothing(name, AnimatorParameterType::Int, {false, 0, value})) return;
  Wake();
  EnsureBound();
  int i = Param(name, AnimatorParameterType::Int);
  if (i >= 0) {
    values_[static_cast<size_t>(i)].i = value;
    ++paramVersion_;
  }
}

int Animator::GetInteger(std::string_view name) const {
  int i = Param(name, AnimatorParameterType::Int);
  if (i < 0) return 0;
  auto k = static_cast<size_t>(i);
  return bound_ ? values_[k].i : controller_->parameters[k].defaultInt;
}

// --- playback queries ---

void Animator::Play(std::string_view state, float normalizedTime) {
  // Starts the state at a share of its length: 0.5 in a clip of 2 s sets total_ to 1. A negative
  // share counts as 0, and one above 1 is kept, so 1.25 in a looping clip begins in its second
  // loop. An unknown state is warned about and the current one plays on.
  if (!controller_) return;
  Wake();
  // First, since a Bind after the lines below would put the default state back.
  EnsureBound();
  int i = controller_->FindState(state);
  if (i < 0) {
    Warn(std::string("state:") + std::string(state), "no state \"" + std::string(state) + "\"");
    return;
  }
  state_ = i;
  total_ = std::max(0.0f, normalizedTime) *
           static_cast<double>(controller_->states[static_cast<size_t>(i)].length);
  entryPending_ = true;
  fresh_ = true;
  Touch();
}

void Animator::Rebind() {
  Wake();
  Bind();
  Touch();
}

const std::string& Animator::CurrentStateName() const {
  if (!controller_) return kNoState;
  int i = bound_ ? state_ : controller_->defaultState;
  return controller_->states[static_cast<size_t>(i)].name;
}

bool Animator::IsInState(std::string_view state) const {
  return controller_ && CurrentStateName() == state;
}

// Counts whole loops too: 5 s into a looping clip of 2 s gives 2.5. A clip without looping also
// goes on past 1, as total_ is not held at the end. A clip of length 0 counts as finished.
float Animator::NormalizedTime() const {
  if (!controller_ || !bound_) return 0;
  CatchUp();
  double len = controller_->states[static_cast<size_t>(state_)].length;
  return len > 0 ? static_cast<float>(total_ / len) : 1.0f;
}

float Animator::CurrentClipLength() const {
  if (!controller_) return 0;
  int i = bound_ ? state_ : controller_->defaultState;
  return controller_->states[static_cast<size_t>(i)].length;
}

// -1 stands for an unknown state, because 0 is a length a clip may have.
float Animator::StateLength(std::string_view state) const {
  if (!controller_) return -1;
  int i = controller_->FindState(state);
  return i < 0 ? -1.0f : controller_->states[static_cast<size_t>(i)].length;
}

// --- stepping ---

bool Animator::Running(uint64_t serial) const {
  // Asked after each message, since the handler may have destroyed or disabled this animator,
  // changed its controller or started another state. serial is the value that Advance copied
  // before the first message.
  return IsAlive() && serial == serial_ && bound_ && controller_ && isActiveAndEnabled();
}

// Sends the current state's events after from and up to to, or from from itself when inclusive.
// With an event at 0.5, the step from 0.4 to 0.5 sends it and the step from 0.5 to 0.6 does not
// send it again. False means that a handler ended the step, and callers must return without
// touching the state.
bool Animator::FireEvents(double from, double to, bool inclusive, uint64_t serial) {
  const AnimatorState& s = controller_->states[static_cast<size_t>(state_)];
  if (s.events.empty()) return true;
  auto inRange = [&](double t) {
    return (inclusive ? t >= from - kEps : t > from + kEps) && t <= to + kEps;
  };
  SceneObject* self = gameObject();
  auto send = [&](const AnimationEvent& e) {
    self->SendMessage(e.method, e.argument);
    return Running(serial);
  };
  if (!s.loop) {
    for (const AnimationEvent& e : s.events)
      if (inRange(e.time) && !send(e)) return false;
    return true;
  }
  // A looping clip: the event times repeat every loop.
  double len = s.length;
  // The loops that the step touches. With a length of 2, a step from 1.9 to 4.1 covers loops 0 to
  // 2, and an event at time 0 is sent for 2 and for 4. The division needs a length above 0, which
  // FromJson demands of looping clips.
  auto k0 = static_cast<int64_t>(std::max(0.0, std::floor((from - kEps) / len)));
  auto k1 = static_cast<int64_t>(std::floor((to + kEps) / len));
  for (int64_t k = k0; k <= k1; ++k)
    for (const AnimationEvent& e : s.events)
      if (inRange(e.time + static_cast<double>(k) * len) && !send(e)) return false;
  return true;
}

// The time is stored before the events go out, so a handler reads the new time, and a Play it
// calls is not overwritten afterwards. A step of no length sends nothing and leaves fresh_ as it
// was.
bool Animator::MoveTo(double total, uint64_t serial) {
  double from = total_;
  if (total <= from) return true;
  total_ = total;
  fresh_ = false;
  return FireEvents(from, total, false, serial);
}

// Begins a state at time 0 and sends its events at 0 here, so none are left pending for the next
// Advance.
bool Animator::Enter(int state, uint64_t serial) {
  state_ = state;
  total_ = 0;
  fresh_ = true;
  entryPending_ = false;
  return FireEvents(0, 0, true, serial);
}

// All conditions must hold, and an empty list holds. Floats count as equal within 1e-6, while ints
// are compared exactly.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const Value& v = values_[static_cast<size_t>(c.parameter)];
    bool isFloat = controller_->parameters[static_cast<size_t>(c.parameter)].type ==
                   AnimatorParameterType::Float;
    double x = isFloat ? static_cast<double>(v.f) : static_cast<double>(v.i);
    double th = c.threshold;
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::Set:
      case ConditionMode::True:
        ok = v.b;
        break;
      case ConditionMode::False:
        ok = !v.b;
        break;
      case ConditionMode::Greater:
        ok = x > th;
        break;
      case ConditionMode::Less:
        ok = x < th;
        break;
      case ConditionMode::Equals:
        ok = isFloat ? std::fabs(x - th) <= 1e-6 : x == th;
        break;
      case ConditionMode::NotEquals:
        ok = isFloat ? std::fabs(x - th) > 1e-6 : x != th;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Clears just the triggers this transition asked for; others stay set for later. Callers run it
// before Enter, because a handler of an entry event may set the same trigger again, and clearing
// it afterwards would lose that.
void Animator::UseTriggers(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions)
    if (controller_->parameters[static_cast<size_t>(c.parameter)].type ==
        AnimatorParameterType::Trigger)
      values_[static_cast<size_t>(c.parameter)].b = false;
  ++paramVersion_;
}

bool Animator::AdvanceTime(double seconds, uint64_t serial) {
  for (int chain = 0;; ++chain) {
    const AnimatorState& s = controller_->states[static_cast<size_t>(state_)];
    if (chain > kMaxChain) {
      Warn("chain:" + s.name, "exit-time transitions through \"" + s.name +
                                  "\" go round without time passing; cut for this frame");
      // The time left in the frame is dropped, and Advance carries on with the state reached.
      return true;
    }
    const double v = std::max(0.0f, s.speed);
    const double len = s.length;
    const double target = Later(total_, seconds, v);
    const AnimatorTransition* best = nullptr;
    double bestP = 0;
    for (uint32_t index : controller_->TransitionsOf(state_).onExitTime) {
      const AnimatorTransition& t = controller_->transitions[index];
      const double base = t.exitTime * len;
      double p;
      // p is the state time at which this transition can next be taken. Without looping, an exit
      // point at 1 with total_ already at 3 gives 3: conditions that come true late let it go at
      // once, using no time.
      if (!s.loop) {
        p = std::max(base, total_);  // reached, or held at the end since
      } else if (base > total_ + kEps || (fresh_ && base >= total_ - kEps)) {
        p = base;
      } else {
        // The exit point comes round once per loop. With length 2 and base 1, a total_ of 3.5
        // gives 1 + (1 + 1) * 2 = 5. The next line handles a total_ a hair short of a point
        // already dealt with: 2.9999995 first gives 3, then moves on to 5.
        p = base + (std::floor((total_ - base) / len) + 1) * len;
        if (p <= total_ + kEps) p += len;
      }
      if (p > target + kEps || !ConditionsHold(t)) continue;
      // The earliest exit point wins. Points closer together than kEps count as equal, and the one
      // listed first keeps its place.
      if (!best || p < bestP - kEps) {
        best = &t;
        bestP = p;
      }
    }
    if (!best) return MoveTo(target, serial);
    // Turns state time back into game time: at state speed 2, half a second of clip uses a quarter
    // of a second. At speed 0 no time is used and the next state gets all of it.
    const double used = v > 0 ? std::max(0.0, bestP - total_) / v : 0.0;
    // The old state's events up to the exit point go out before the new state is entered.
    if (!MoveTo(std::max(bestP, total_), serial)) return false;
    seconds = std::max(0.0, seconds - used);
    UseTriggers(*best);
    if (!Enter(best->to, serial)) return false;
  }
}

void Animator::ApplyCurves() {
  const AnimatorState& s = controller_->states[static_cast<size_t>(state_)];
  if (s.curves.empty()) return;
  const double len = s.length;
  // With a length of 2, a total_ of 5 reads the curves at 1 when looping and at 2, the held end,
  // when not.
  const double clip = s.loop ? std::fmod(total_, len) : std::min(total_, len);
  for (size_t k = 0; k < s.curves.size(); ++k) {
    CurveTarget& target = curveTargets_[s.firstCurve + k];
    SceneObject* o = target.object.get();
    if (!o) continue;
    const AnimationCurve& c = s.curves[k];
    const float v = c.Evaluate(static_cast<float>(clip));
    Transform& tr = o->transform();
    switch (c.property) {
      case CurveProperty::LocalPositionX: {
        // Changes the curve's own axis and keeps the other two as they are now, so curves on x and
        // y of one object do not undo each other.
        Vec3 w = tr.localPosition;
        w.x = v;
        tr.localPosition = w;
        break;
      }
      case CurveProperty::LocalPositionY: {
        Vec3 w = tr.localPosition;
        w.y = v;
        tr.localPosition = w;
        break;
      }
      case CurveProperty::LocalPositionZ: {
        Vec3 w = tr.localPosition;
        w.z = v;
        tr.localPosition = w;
        break;
      }
      case CurveProperty::LocalScaleX: {
        Vec3 w = tr.localScale;
        w.x = v;
        tr.localScale = w;
        break;
      }
      case CurveProperty::LocalScaleY: {
        Vec3 w = tr.localScale;
        w.y = v;
        tr.localScale = w;
        break;
      }
      case CurveProperty::LocalScaleZ: {
        Vec3 w = tr.localScale;
        w.z = v;
        tr.localScale = w;
        break;
      }
      case CurveProperty::RotationZ: {
        Vec3 e = tr.localEulerAngles();
        e.z = v;
        tr.SetLocalEulerAngles(e);
        break;
      }
      case CurveProperty::ColorAlpha:
        if (ColorTarget* ct = CurveColor(target, *o)) {
          Color col = ct->GetColor();
          col.a = v;
          ct->SetColor(col);
        }
        break;
    }
  }
}

// Keeps the colour component found, with a handle that shows whether it is still there. Once the
// handle no longer gives that component, the lookup is made again before the old pointer can be
// used. Finding none is not remembered, so a component added later is picked up.
ColorTarget* Animator::CurveColor(CurveTarget& c, const SceneObject& target) {
  if (c.color && c.holder.get() == c.holderFound) return c.color;
  c.color = target.GetComponent<ColorTarget>();
  Component* holder = c.color ? dynamic_cast<Component*>(c.color) : nullptr;
  c.holder = holder;
  c.holderFound = holder;
  return c.color;
}

// --- resting ---

void Animator::WakeSlow() {
  // Has to come before rest is cleared: CatchUp returns at once for an animator that is not
  // resting, and the missed frames would be lost.
  CatchUp();
  berth_.rest = Rest::None;
  if (IsAlive()) berth_.system->List(this);  // a destroyed one is never stepped again
}

// Adds the frames from caughtUp to now to total_. It sends no events and tries no transitions,
// since OnlyTimeMoves allowed the rest only with none to come. A second call with no new tick adds
// nothing.
void Animator::CatchUp() const {
  Berth& b = berth_;
  if (b.rest == Rest::None) return;
  const uint64_t now = b.system->TicksFor(b.order);
  // A frozen one misses no time; a destroyed one's time is not kept up any longer.
  if (b.rest == Rest::Idle && IsAlive() && controller_) {
    const AnimatorState& s = controller_->states[static_cast<size_t>(state_)];
    const double v = std::max(0.0f, s.speed);
    const double rate = std::max(0.0f, static_cast<float>(speed));
    // Frame by frame, as Advance would have added it (AdvanceTime, then MoveTo).
    const uint64_t skip = skipFrame_;
    double total = total_;
    bool moved = false;
    for (uint64_t k = b.caughtUp; k < now; ++k) {
      const AnimatorSystem::Tick& t = b.system->TickAt(k);
      const double dt = skip == t.frame ? 0.0 : t.deltaTime;
      const double target = Later(total, std::max(0.0, dt * rate), v);
      // The exact opposite of the early return in MoveTo, so a NaN is treated alike in both.
      if (!(target <= total)) {
        total = target;
        moved = true;
      }
    }
    total_ = total;
    if (moved) fresh_ = false;
  }
  // Frozen animators get here too, with no time added: the frames they sat out are marked as dealt
  // with and are not counted later.
  b.caughtUp = std::max(b.caughtUp, now);
}

// Decides whether Advance may rest the animator as Idle. Any curve in the state rules it out, as
// does any event in a looping clip; without looping, events already passed do not matter. An
// exit-time transition whose conditions fail is no obstacle, because the setters wake the animator
// before a parameter changes.
bool Animator::OnlyTimeMoves() const {
  if (!bound_ || entryPending_) return false;
  // The transitions on conditions all failed with these values in this state.
  if (state_ != quietState_ || paramVersion_ != quietVersion_) return false;
  const AnimatorState& s = controller_->states[static_cast<size_t>(state_)];
  if (!s.curves.empty()) return false;
  for (const AnimationEvent& e : s.events)
    if (s.loop || e.time > total_ + kEps) return false;  // one still to come
  for (uint32_t index : controller_->TransitionsOf(state_).onExitTime)
    if (ConditionsHold(controller_->transitions[index])) return false;
  return true;
}

void Animator::Advance(float deltaTime, uint64_t frame) {
  // Rests only within a step of the system and when the system allows it. caughtUp notes the tick
  // from which CatchUp will have to start.
  auto restAs = [this](Rest why) {
    AnimatorSystem* sys = berth_.system;
    if (!sys || !sys->stepping_ || !sys->restingAllowed_) return;
    berth_.rest = why;
    berth_.caughtUp = sys->ticks_;
  };
  if (!controller_ || asleep() || !isActiveAndEnabled()) {
    restAs(Rest::Frozen);
    return;
  }
  EnsureBound();
  double dt = skipFrame_ == frame ? 0.0 : static_cast<double>(deltaTime);
  const uint64_t serial = serial_;
  if (entryPending_) {
    // Cleared before the messages go out, so that a Play called by a handler can ask for entry
    // events of its own. Both ends of the range are total_, so starting at 1 sends the events at 1
    // and not the earlier ones.
    entryPending_ = false;
    if (!FireEvents(total_, total_, true, serial)) return;
  }
  if (!AdvanceTime(std::max(0.0, dt * std::max(0.0f, static_cast<float>(speed))), serial)) return;
  // Conditions read only the parameters: with none changed since they all failed in this
  // state, they fail again, and an idle animator only adds time.
  const AnimatorTransition* take = nullptr;
  if (state_ != quietState_ || paramVersion_ != quietVersion_) {
    for (uint32_t index : controller_->TransitionsOf(state_).onConditions) {
      const AnimatorTransition& t = controller_->transitions[index];
      if (ConditionsHold(t)) {
        // The first that holds wins, and SortTransitions lists those from any state ahead of the
        // state's own.
        take = &t;
        break;
      }
    }
    if (!take) {
      quietState_ = state_;
      quietVersion_ = paramVersion_;
    }
  }
  // The conditions of the state entered here are first tried in the next frame, so a chain of such
  // transitions takes a frame for each link.
  if (take) {
    UseTriggers(*take);
    if (!Enter(take->to, serial)) return;
  }
  ApplyCurves();
  if (!take && OnlyTimeMoves()) restAs(Rest::Idle);
}

}  // namespace gumdrop::engine
