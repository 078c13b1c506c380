// An animator controller: the authored state machine an Animator plays. Controllers are data
// files under data/ (schema: data/schema/animator.schema.json), loaded with
// Resources::Load<AnimatorController>("Animations/Item") once RegisterAnimatorAssets() ran.
//
//   {
//     "parameters": [
//       { "name": "destroy", "type": "trigger" },
//       { "name": "package_idle", "type": "bool", "default": false },
//       { "name": "ingredient_offset", "type": "float", "default": 0.0 },
//       { "name": "level", "type": "int", "default": 0 }
//     ],
//     "defaultState": "Idle",                  // optional; the first state when absent
//     "states": [
//       { "name": "Idle", "length": 1.0, "loop": true, "speed": 1.0,
//         "curves": [ { "path": "Sprite", "property": "localScale.y",
//                       "keys": [[0, 1], [0.5, 1.1], [1, 1]] } ] },
//       { "name": "Destroy", "length": 0.5,
//         "events": [ { "time": 0.5, "method": "SetAnimationDestroyingFinished" },
//                     { "time": 0.2, "method": "OnFinished", "argument": "ExplodeArea" } ] },
//       { "name": "Tip", "length": 0.6 },
//       { "name": "Gone", "length": 0 }
//     ],
//     "transitions": [
//       { "from": "Any", "to": "Destroy", "conditions": [ { "parameter": "destroy" } ],
//         "canTransitionToSelf": false },
//       { "from": "Idle", "to": "Tip",
//         "conditions": [ { "parameter": "package_idle", "mode": "false" },
//                         { "parameter": "level", "mode": "greater", "threshold": 2 } ] },
//       { "from": "Destroy", "to": "Gone", "hasExitTime": true, "exitTime": 1.0 }
//     ]
//   }
//
// States: "length" is the clip's length in seconds at speed 1 (0 or more; a looping clip needs
// more than 0); "loop" (false), "speed" (1, at least 0). Events: "time" in [0, length], a method
// name sent with SendMessage to the animator's object and an optional text "argument". Curves:
// "path" from the animator's object ("" is the object itself) to the object they drive,
// "property" one of localPosition.x/y/z, localScale.x/y/z, rotation.z (local, degrees) and
// color.a (through the object's ColorTarget component); "keys" are [time, value] pairs (or
// {"time", "value"} objects) in rising time order, interpolated linearly and held before the
// first and after the last key.
//
// Transitions: "from" a state name or "Any" (checked before the state's own, both in file order);
// "to" a state. Conditions, all of which must hold: a trigger is set (no mode, or "set"); a bool
// is "true" or "false" (default "true"); a float or int is "greater", "less", "equals" or
// "notEquals" than "threshold". "hasExitTime" (false) with "exitTime" (1), a fraction of the
// clip: the transition can only be taken when the playhead reaches that point (a looping clip:
// at that point of every loop; a clip that has stopped at its end: from then on). A transition
// needs conditions or an exit time; one with an exit time and no conditions moves on when the
// clip reaches that point. "canTransitionToSelf" (true) lets an "Any" transition restart the
// state it leads to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace gumdrop::engine {

enum class AnimatorParameterType : uint8_t { Trigger, Bool, Float, Int };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  bool defaultBool = false;
  float defaultFloat = 0;
  int defaultInt = 0;
};

struct AnimationEvent {
  float time = 0;  // seconds into the clip
  std::string method;
  std::string argument;
};

enum class CurveProperty : uint8_t {
  LocalPositionX,
  LocalPositionY,
  LocalPositionZ,
  LocalScaleX,
  LocalScaleY,
  LocalScaleZ,
  RotationZ,
  ColorAlpha,
};

struct CurveKey {
  float time = 0;
  float value = 0;
};

struct AnimationCurve {
  std::string path;
  CurveProperty property = CurveProperty::LocalPositionX;
  std::vector<CurveKey> keys;  // rising times, at least one
  float Evaluate(float time) const;
};

struct AnimatorState {
  std::string name;
  float length = 0;  // seconds at speed 1
  bool loop = false;
  float speed = 1;
  std::vector<AnimationEvent> events;  // by time
  std::vector<AnimationCurve> curves;
  size_t firstCurve = 0;  // index of curves[0] among all curves of the controller
};

enum class ConditionMode : uint8_t { Set, True, False, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
  int parameter = 0;
  ConditionMode mode = ConditionMode::Set;
  float threshold = 0;
};

struct AnimatorTransition {
  static constexpr int kAny = -1;
  int from = kAny;
  int to = 0;
  bool hasExitTime = false;
  float exitTime = 1;
  bool canTransitionToSelf = true;
  std::vector<AnimatorCondition> conditions;
};

class AnimatorController {
 public:
  /// Reads a controller; null (with each problem in `errors` as "file: path: what") when it is
  /// unusable.
  static std::unique_ptr<AnimatorController> FromJson(const nlohmann::json& json,
                                                      const std::string& file,
                                                      std::vector<std::string>& errors);

  std::string file;  // where it was read from, for messages
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;  // at least one
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;
  size_t curveCount = 0;  // curves of every state

  /// Index of a state or parameter by name; -1 when there is none.
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;

  /// True the first time a key is asked about: animators warn once per unknown name per
  /// controller, however many objects play it.
  bool FirstWarning(std::string_view key) const;

  /// The transitions a state can take, in the order they are tried: the "Any" ones first (less
  /// those that would re-enter this state when they may not), then the state's own, each group
  /// in the order authored; exit-time ones apart from the ones on conditions only. Indices into
  /// `transitions`.
  struct StateTransitions {
    std::vector<uint32_t> onExitTime;
    std::vector<uint32_t> onConditions;
  };
  const StateTransitions& TransitionsOf(int state) const {
    if (byState_.size() != states.size() || byStateFor_ != transitions.size()) SortTransitions();
    return byState_[static_cast<size_t>(state)];
  }

 private:
  void SortTransitions() const;
  mutable std::set<std::string, std::less<>> warned_;
  // Sorted out on first use, once the states and transitions are final.
  mutable std::vector<StateTransitions> byState_;
  mutable size_t byStateFor_ = 0;  // the number of transitions byState_ was sorted out for
};

}  // namespace gumdrop::engine
