// The Animator component: plays an AnimatorController (AnimatorController.h) on its object.
//
// Game code sets parameters and hears events:
//   anim->SetTrigger("destroy");          // Any -> Destroy; its end event arrives as a message
//   anim->SetBool("package_idle", true);
//   bool OnMessage(std::string_view m, const std::string& arg) override;  // on any component
//
// Stepping (AnimatorSystem, frame stage AfterTasks, order 100, before tweens), once per frame on
// scaled game time × `speed` × the state's speed:
//   1. time advances; every event whose clip time is crossed is sent, once per crossing (a
//      looping clip sends it again each loop), as SendMessage(method, argument) on this object;
//      an exit-time transition is taken at the exact point it is reached and the time left over
//      in the frame goes on in the next state, so chained clips keep exact game time;
//   2. then at most one transition on conditions ("Any" ones first), which uses up the triggers
//      it tested; the new state starts at that moment and begins advancing in the next frame;
//   3. the current state's curves are applied.
// A state entered by Play, Rebind, a new controller, or the object becoming active starts
// advancing in the next frame too, so an event at clip time t fires in the first frame whose
// game time is at least t after the moment it started (within 1e-6 s), never earlier. Events at
// the clip time a state is entered at fire as it is entered. Transitions are instant (no blend).
//
// Resting: an animator that can do nothing but add time until something outside changes it (its
// state has no curves, no event ahead and no exit-time transition that can be taken, and no
// transition on conditions held with the parameters as they are), or that cannot advance at all
// (no controller, disabled, inactive, asleep), is not stepped. Its time is brought up to date,
// frame by frame as it would have been, when it is read (NormalizedTime, a clone) or changed
// (parameters, Play, Rebind, speed, controller, enable/disable, any object's sleep); every result
// is the same as stepping it every frame.
//
// A disabled animator, or one on an inactive object, does not advance and sends nothing. Unless
// `keepStateOnDisable` is set, becoming disabled or inactive resets it (default state,
// parameters to defaults), so a menu opened again plays its opening again; values set while or
// after it is re-enabled are kept. Unknown state and parameter names, and parameters of another
// type, are ignored with one warning per name per controller. Detaching the controller
// (SetController(nullptr)) stops everything; attaching one starts it from its default state.
//
// Template fields: "controller" (resource path of the controller, "" for none), "speed" (1),
// "keepStateOnDisable" (false). RegisterAnimatorAssets() must have run (it registers the
// controller loader and this component type "Animator").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gumdrop/engine/AnimatorController.h"
#include "gumdrop/engine/ColorTarget.h"
#include "gumdrop/engine/SceneObject.h"

namespace gumdrop::engine {

class AnimatorSystem;

/// Registers the AnimatorController loader with Resources and "Animator" with the component
/// factory. Safe to call more than once.
void RegisterAnimatorAssets();

class Animator : public Component {
 public:
  // As GUMDROP_COMPONENT, except that a clone of a resting animator takes its time up to date.
  std::unique_ptr<Component> Clone() const override;
  const char* TypeName() const override { return "Animator"; }

  Animator() = default;
  explicit Animator(const AnimatorController* controller) : controller_(controller) {}

  Status Load(const nlohmann::json& json, TemplateLoadContext& ctx) override;

  // --- controller ---
  const AnimatorController* runtimeAnimatorController() const { return controller_; }
  /// Null detaches. A different controller starts from its default state with default values.
  /// The controller must outlive its use (resources stay loaded until the cache is cleared).
  void SetController(const AnimatorController* controller);

  // --- parameters ---
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  /// Whether a trigger is set and not yet used up.
  bool IsTriggerSet(std::string_view name) const;

  // --- playback ---
  /// Jumps to a state at a fraction of its clip; it advances from the next frame.
  void Play(std::string_view state, float normalizedTime = 0);
  /// Back to the default state with every parameter at its default.
  void Rebind();
  /// The current state's name ("" without a controller).
  const std::string& CurrentStateName() const;
  bool IsInState(std::string_view state) const;
  /// Clip time over clip length, counting loops (1.5: half way through the second loop); a clip
  /// that does not loop keeps counting past 1 while it holds its last frame.
  float NormalizedTime() const;
  /// Length in seconds at speed 1 of the current state's clip (0 without a controller).
  float CurrentClipLength() const;
  /// Length of a state's clip by name; -1 when the controller has no such state.
  float StateLength(std::string_view state) const;

  /// Multiplies game time; 0 freezes. Read and written as a float (a write wakes a resting
  /// animator, so that the frames before it keep the old speed).
  class Speed {
   public:
    Speed() = default;
    Speed(const Speed& o) : value_(o.value_) {}  // a copy belongs to no animator until it wakes
    Speed& operator=(const Speed& o) { return *this = static_cast<float>(o); }
    Speed& operator=(float v);
    operator float() const { return value_; }  // NOLINT: reads as the float it is

   private:
    friend class Animator;
    Animator* owner_ = nullptr;
    float value_ = 1;
  };
  Speed speed;
  bool keepStateOnDisable = false;

  /// One frame of play; called by AnimatorSystem.
  void Advance(float deltaTime, uint64_t frame);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimatorSystem;
  struct CurveTarget;
  enum class Rest : uint8_t { None, Idle, Frozen };
  // The animator's place with its AnimatorSystem; a copy starts with none.
  struct Berth {
    Berth() = default;
    Berth(const Berth&) {}
    Berth& operator=(const Berth&) { return *this; }
    AnimatorSystem* system = nullptr;
    uint64_t order = 0;      // its place in the stepping order
    uint64_t caughtUp = 0;   // the system's frames its time accounts for
    Rest rest = Rest::None;  // why it is not stepped
    bool listed = false;     // in the system's list of animators stepped
  };
  struct Value {
    bool b = false;
    float f = 0;
    int i = 0;
  };
  void Bind();
  void EnsureBound();
  void Touch();  // an outside change: no advance in this frame
  int Param(std::string_view name, AnimatorParameterType type) const;
  /// A resting animator's parameter set to the value it has (or an unknown one): it changes
  /// nothing the animator could do, so it is not woken for it.
  bool SetsNothing(std::string_view name, AnimatorParameterType type, const Value& v) const;
  bool Running(uint64_t serial) const;
  bool FireEvents(double from, double to, bool inclusive, uint64_t serial);
  bool MoveTo(double total, uint64_t serial);
  bool Enter(int state, uint64_t serial);
  bool AdvanceTime(double seconds, uint64_t serial);
  bool ConditionsHold(const AnimatorTransition& t) const;
  void UseTriggers(const AnimatorTransition& t);
  void ApplyCurves();
  ColorTarget* CurveColor(CurveTarget& c, const SceneObject& target);
  void Warn(std::string_view key, const std::string& text) const;
  /// Back to being stepped every frame, its time brought up to date first.
  void Wake() {
    if (berth_.rest != Rest::None) WakeSlow();
  }
  void WakeSlow();
  /// Brings the time of a resting animator up to the present.
  void CatchUp() const;
  /// After a full step: whether nothing but time can change until something outside does.
  bool OnlyTimeMoves() const;

  const AnimatorController* controller_ = nullptr;
  std::vector<Value> values_;
  // One per curve of the controller: the object it drives and, for an alpha curve, the colour
  // component found on it. The first ColorTarget of an object stays the first for as long as it
  // lives (components are only added after it), so it is looked up again only once `holder` no
  // longer leads to the component it was found as (destroyed, or a copy's handle remapped).
  struct CurveTarget {
    Ref<SceneObject> object;
    Ref<Component> holder;
    const Component* holderFound = nullptr;
    ColorTarget* color = nullptr;
  };
  std::vector<CurveTarget> curveTargets_;
  int state_ = 0;
  // State seconds since the state was entered (a resting animator's is brought up to date when
  // read, hence mutable, as is `fresh_`).
  mutable double total_ = 0;
  uint64_t serial_ = 0;  // bumped by outside changes, to stop a step an event handler changed
  uint64_t skipFrame_ = UINT64_MAX;
  bool bound_ = false;
  bool entryPending_ = false;   // entry events of the current state are still to fire
  mutable bool fresh_ = false;  // has not advanced since entering the state
  uint64_t paramVersion_ = 0;   // bumped by every change of a parameter's value
  // The state and parameter values in which no transition on conditions held.
  int quietState_ = -1;
  uint64_t quietVersion_ = 0;
  mutable Berth berth_;
};

}  // namespace gumdrop::engine
