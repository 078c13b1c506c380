/*
 * Builds an animator controller from JSON and answers lookups on it. FromJson reads parameters,
 * then states, then transitions, because transitions refer to both of the others by index. The
 * readers report a fault and go on to the next element, so one load can list several; a single new
 * error is enough for FromJson to return null. SortTransitions then arranges the transitions by
 * state, as lists of indices.
 */
#include "gumdrop/engine/AnimatorController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "gumdrop/engine/JsonRead.h"

namespace gumdrop::engine {

// Straight lines between keys, held at the first and last value outside them. With keys (0, 10)
// and (2, 20), time 0.5 gives t = 0.25 and 12.5. The keys must be in order of time, which
// ReadCurves sees to.
float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const CurveKey& b = keys[i];
    // Two keys at one time make a step: with keys at 0, 1, 1 and 2, time 1 gives the first of the
    // pair, and anything later starts from the second.
    if (time > b.time) continue;
    const CurveKey& a = keys[i - 1];
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    float t = (time - a.time) / span;
    return a.value * (1 - t) + b.value * t;
  }
  return keys.back().value;
}

// The index returned is what transitions and defaultState store, so the order of states must not
// change after loading. ReadStates refuses a second state of the same name, which leaves one
// possible match.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

// Asking also marks the key, so the second call with it returns false. The marks belong to the
// controller and are shared by the animators that use it.
bool AnimatorController::FirstWarning(std::string_view key) const {
  if (warned_.find(key) != warned_.end()) return false;
  warned_.emplace(key);
  return true;
}

namespace {

bool ParseType(const std::string& s, AnimatorParameterType& out) {
  if (s == "trigger")
    out = AnimatorParameterType::Trigger;
  else if (s == "bool")
    out = AnimatorParameterType::Bool;
  else if (s == "float")
    out = AnimatorParameterType::Float;
  else if (s == "int")
    out = AnimatorParameterType::Int;
  else
    return false;
  return true;
}

// Names must match exactly. A new property also needs a case in Animator::ApplyCurves and a
// mention in the error text of ReadCurves.
bool ParseProperty(const std::string& s, CurveProperty& out) {
  static const std::pair<const char*, CurveProperty> kNames[] = {
      {"localPosition.x", CurveProperty::LocalPositionX},
      {"localPosition.y", CurveProperty::LocalPositionY},
      {"localPosition.z", CurveProperty::LocalPositionZ},
      {"localScale.x", CurveProperty::LocalScaleX},
      {"localScale.y", CurveProperty::LocalScaleY},
      {"localScale.z", CurveProperty::LocalScaleZ},
      {"rotation.z", CurveProperty::RotationZ},
      {"color.a", CurveProperty::ColorAlpha},
  };
  for (const auto& [name, p] : kNames)
    if (s == name) {
      out = p;
      return true;
    }
  return false;
}

bool ParseMode(const std::string& s, ConditionMode& out) {
  static const std::pair<const char*, ConditionMode> kNames[] = {
      {"set", ConditionMode::Set},
      {"true", ConditionMode::True},
      {"false", ConditionMode::False},
      {"greater", ConditionMode::Greater},
      {"less", ConditionMode::Less},
      {"equals", ConditionMode::Equals},
      {"notEquals", ConditionMode::NotEquals},
  };
  for (const auto& [name, m] : kNames)
    if (s == name) {
      out = m;
      return true;
    }
  return false;
}

// A parameter's place in this list is the index that conditions store and that an animator's
// values follow.
void ReadParameters(const JsonReader& root, AnimatorController& c) {
  if (!root.Has("parameters")) return;
  JsonReader list = root.Child("parameters");
  if (!list.ExpectArray()) return;
  for (size_t i = 0; i < list.Size(); ++i) {
    JsonReader p = list.Element(i);
    if (!p.ExpectObject()) continue;
    AnimatorParameter param;
    std::string type;
    if (!p.Require("name", param.name) || !p.Require("type", type)) continue;
    if (param.name.empty()) {
      p.ErrorAt("name", "is empty");
      continue;
    }
    if (c.FindParameter(param.name) >= 0) {
      p.ErrorAt("name", "\"" + param.name + "\" is declared twice");
      continue;
    }
    if (!ParseType(type, param.type)) {
      p.ErrorAt("type", "\"" + type + "\" is not one of trigger, bool, float, int");
      continue;
    }
    switch (param.type) {
      case AnimatorParameterType::Trigger:
        // Reported without skipping the parameter, so that conditions naming it do not raise
        // errors of their own. The load fails all the same.
        if (p.Has("default")) p.ErrorAt("default", "a trigger has no default");
        break;
      case AnimatorParameterType::Bool:
        p.Get("default", param.defaultBool);
        break;
      case AnimatorParameterType::Float:
        p.Get("default", param.defaultFloat);
        break;
      case AnimatorParameterType::Int:
        p.Get("default", param.defaultInt);
        break;
    }
    c.parameters.push_back(std::move(param));
  }
}

// Needs s.length to be read already, since event times are checked against it.
void ReadEvents(const JsonReader& st, AnimatorState& s) {
  if (!st.Has("events")) return;
  JsonReader list = st.Child("events");
  if (!list.ExpectArray()) return;
  for (size_t i = 0; i < list.Size(); ++i) {
    JsonReader e = list.Element(i);
    if (!e.ExpectObject()) continue;
    AnimationEvent ev;
    if (!e.Require("time", ev.time) || !e.Require("method", ev.method)) continue;
    e.Get("argument", ev.argument);
    if (ev.method.empty()) {
      e.ErrorAt("method", "is empty");
      continue;
    }
    // Both ends are allowed: a clip of length 2 takes events at 0 and at 2, but not at 2.1.
    if (ev.time < 0 || ev.time > s.length) {
      e.ErrorAt("time", "must lie within the clip, 0 to " + std::to_string(s.length));
      continue;
    }
    s.events.push_back(std::move(ev));
  }
  // FireEvents sends in list order, so the list has to be in order of time. The stable sort keeps
  // events at the same time in the order of the file.
  std::stable_sort(
      s.events.begin(), s.events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void ReadCurves(const JsonReader& st, AnimatorState& s) {
  if (!st.Has("curves")) return;
  JsonReader list = st.Child("curves");
  if (!list.ExpectArray()) return;
  for (size_t i = 0; i < list.Size(); ++i) {
    JsonReader cv = list.Element(i);
    if (!cv.ExpectObject()) continue;
    AnimationCurve curve;
    std::string property;
    cv.Get("path", curve.path);
    if (!cv.Require("property", property)) continue;
    if (!ParseProperty(property, curve.property)) {
      cv.ErrorAt("property", "\"" + property +
                                 "\" is not one of localPosition.x/y/z, localScale.x/y/z, "
                                 "rotation.z, color.a");
      continue;
    }
    if (!cv.Has("keys")) {
      cv.ErrorAt("keys", "is missing");
      continue;
    }
    JsonReader keys = cv.Child("keys");
    if (!keys.ExpectArray()) continue;
    bool ok = keys.Size() > 0;
    if (!ok) keys.Error("needs at least one key");
    for (size_t k = 0; k < keys.Size() && ok; ++k) {
      JsonReader key = keys.Element(k);
      CurveKey ck;
      // A key is either an object with time and value, or a pair with the time first.
      if (key.IsObject()) {
        ok = key.Require("time", ck.time) && key.Require("value", ck.value);
      } else {
        Vec2 pair;
        ok = key.As(pair);
        ck = {pair.x, pair.y};
      }
      if (!ok) break;
      // Only a falling time is refused. An equal one is kept and makes a step in the curve.
      if (!curve.keys.empty() && ck.time < curve.keys.back().time) {
        key.Error("key times must rise");
        ok = false;
        break;
      }
      curve.keys.push_back(ck);
    }
    if (ok) s.curves.push_back(std::move(curve));
  }
}

// Faults in length, loop or speed are reported but the state is still added, so that transitions
// naming it do not fail as well.
void ReadStates(const JsonReader& root, AnimatorController& c) {
  JsonReader list = root.Child("states");
  if (!root.Has("states")) {
    root.ErrorAt("states", "is missing");
    return;
  }
  if (!list.ExpectArray()) return;
  if (list.Size() == 0) list.Error("needs at least one state");
  for (size_t i = 0; i < list.Size(); ++i) {
    JsonReader st = list.Element(i);
    if (!st.ExpectObject()) continue;
    AnimatorState s;
    if (!st.Require("name", s.name) || !st.Require("length", s.length)) continue;
    if (s.name.empty()) {
      st.ErrorAt("name", "is empty");
      continue;
    }
    if (c.FindState(s.name) >= 0) {
      st.ErrorAt("name", "\"" + s.name + "\" is declared twice");
      continue;
    }
    st.Get("loop", s.loop);
    st.Get("speed", s.speed);
    if (s.length < 0) st.ErrorAt("length", "must be 0 or more");
    // FireEvents and ApplyCurves divide by the length of a looping clip.
    if (s.loop && s.length <= 0) st.ErrorAt("loop", "a looping clip needs a length above 0");
    if (s.speed < 0) st.ErrorAt("speed", "must be 0 or more");
    ReadEvents(st, s);
    ReadCurves(st, s);
    // After ReadCurves, so that only accepted curves are counted. States with 2, 0 and 3 curves
    // get firstCurve 0, 2 and 2, and curveCount ends at 5.
    s.firstCurve = c.curveCount;
    c.curveCount += s.curves.size();
    c.states.push_back(std::move(s));
  }
}

// Returns -2 when the name is missing or unknown, with the error already reported; kAny is a
// proper answer and cannot mark a failure. "Any" is matched before the states, so as a source it
// means any state even if a state has that name.
int StateRef(const JsonReader& t, const char* key, const AnimatorController& c, bool allowAny) {
  std::string name;
  if (!t.Require(key, name)) return -2;
  if (allowAny && name == "Any") return AnimatorTransition::kAny;
  int i = c.FindState(name);
  if (i < 0) t.ErrorAt(key, "no state named \"" + name + "\"");
  return i < 0 ? -2 : i;
}

void ReadTransitions(const JsonReader& root, AnimatorController& c) {
  if (!root.Has("transitions")) return;
  JsonReader list = root.Child("transitions");
  if (!list.ExpectArray()) return;
  for (size_t i = 0; i < list.Size(); ++i) {
    JsonReader t = list.Element(i);
    if (!t.ExpectObject()) continue;
    AnimatorTransition tr;
    int from = StateRef(t, "from", c, true);
    int to = StateRef(t, "to", c, false);
    // Checked after both names are read, so that a fault in each is reported in one load.
    if (from == -2 || to == -2) continue;
    tr.from = from;
    tr.to = to;
    t.Get("hasExitTime", tr.hasExitTime);
    t.Get("exitTime", tr.exitTime);
    t.Get("canTransitionToSelf", tr.canTransitionToSelf);
    if (tr.exitTime < 0) t.ErrorAt("exitTime", "must be 0 or more");
    // One bad condition drops the whole transition, as without that condition it would be taken
    // too easily. The loop still goes on, to report faults in the others.
    bool ok = true;
    if (t.Has("conditions")) {
      JsonReader conds = t.Child("conditions");
      if (!conds.ExpectArray()) continue;
      for (size_t k = 0; k < conds.Size(); ++k) {
        JsonReader cj = conds.Element(k);
        if (!cj.ExpectObject()) {
          ok = false;
          continue;
        }
        std::string name, mode;
        if (!cj.Require("parameter", name)) {
          ok = false;
          continue;
        }
        AnimatorCondition cond;
        cond.parameter = c.FindParameter(name);
        if (cond.parameter < 0) {
          cj.ErrorAt("parameter", "no parameter named \"" + name + "\"");
          ok = false;
          continue;
        }
        AnimatorParameterType type = c.parameters[static_cast<size_t>(cond.parameter)].type;
        // The mode when none is given: a trigger must be set, a bool true, a number greater than
        // the threshold.
        cond.mode = type == AnimatorParameterType::Trigger ? ConditionMode::Set
                    : type == AnimatorParameterType::Bool  ? ConditionMode::True
                                                           : ConditionMode::Greater;
        if (cj.Get("mode", mode) && cj.Has("mode") && !ParseMode(mode, cond.mode)) {
          cj.ErrorAt("mode", "\"" + mode + "\" is not a known mode");
          ok = false;
          continue;
        }
        bool fits = false;
        switch (type) {
          case AnimatorParameterType::Trigger:
            fits = cond.mode == ConditionMode::Set;
            break;
          case AnimatorParameterType::Bool:
            fits = cond.mode == ConditionMode::True || cond.mode == ConditionMode::False;
            break;
          case AnimatorParameterType::Float:
          case AnimatorParameterType::Int:
            // Relies on the order of ConditionMode: Greater and everything after it must be the
            // modes for numbers. The threshold check below depends on the same order.
            fits = cond.mode >= ConditionMode::Greater;
            break;
        }
        if (!fits) {
          cj.ErrorAt("mode", "\"" + (mode.empty() ? std::string("set") : mode) +
                                 "\" does not apply to the parameter \"" + name + "\"");
          ok = false;
          continue;
        }
        if (cond.mode >= ConditionMode::Greater && !cj.Require("threshold", cond.threshold)) {
          ok = false;
          continue;
        }
        tr.conditions.push_back(cond);
      }
    }
    if (!ok) continue;
    // An empty list of conditions holds, so without an exit time such a transition would be taken
    // every frame.
    if (tr.conditions.empty() && !tr.hasExitTime) {
      t.Error("a transition needs conditions or an exit time");
      continue;
    }
    c.transitions.push_back(std::move(tr));
  }
}

}  // namespace

std::unique_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& json,
                                                                 const std::string& file,
                                                                 std::vector<std::string>& errors) {
  // The caller's list may already hold errors from elsewhere; only those added from here on make
  // this load fail.
  const size_t before = errors.size();
  JsonReader root(json, file, &errors);
  if (!root.ExpectObject()) return nullptr;
  auto c = std::make_unique<AnimatorController>();
  c->file = file;
  ReadParameters(root, *c);
  ReadStates(root, *c);
  if (!c->states.empty() && root.Has("defaultState")) {
    std::string name;
    if (root.Get("defaultState", name)) {
      c->defaultState = c->FindState(name);
      if (c->defaultState < 0) {
        root.ErrorAt("defaultState", "no state named \"" + name + "\"");
        // Keeps the index valid while the rest is read. The error just reported already makes the
        // result null.
        c->defaultState = 0;
      }
    }
  }
  ReadTransitions(root, *c);
  // Animators index states with defaultState without checking, so a controller with no state must
  // not be handed out.
  if (c->states.empty() && errors.size() == before) root.ErrorAt("states", "no usable state");
  if (errors.size() != before) return nullptr;
  return c;
}

// Gives each state its possible transitions, those from any state first and then its own, each
// group in file order. With 0: A to B, 1: Any to B and 2: B to A, state A gets 1, 0. State B gets
// 2, and also 1 if that one allows a transition to itself.
void AnimatorController::SortTransitions() const {
  byState_.assign(states.size(), {});
  byStateFor_ = transitions.size();
  for (int s = 0; s < static_cast<int>(states.size()); ++s) {
    StateTransitions& out = byState_[static_cast<size_t>(s)];
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        if (pass == 0 ? t.from != AnimatorTransition::kAny : t.from != s) continue;
        // Without this, a bool that stays true would make a transition from any state enter its
        // own target again every frame. A transition that names the same state as source and
        // target is not affected.
        if (t.from == AnimatorTransition::kAny && !t.canTransitionToSelf && t.to == s) continue;
        (t.hasExitTime ? out.onExitTime : out.onConditions).push_back(static_cast<uint32_t>(i));
      }
  }
}

}  // namespace gumdrop::engine
