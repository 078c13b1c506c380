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

/// Registers the AnimatorController loader with Resources and "Animator" with the component
/// factory. Safe to call more than once.
void RegisterAnimatorAssets();

class Animator : public Component {
  GUMDROP_COMPONENT(Animator)

 public:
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

  float speed = 1;  // multiplies game time; 0 freezes
  bool keepStateOnDisable = false;

  /// One frame of play; called by AnimatorSystem.
  void Advance(float deltaTime, uint64_t frame);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Value {
    bool b = false;
    float f = 0;
    int i = 0;
  };
  void Bind();
  void EnsureBound();
  void Touch();  // an outside change: no advance in this frame
  int Param(std::string_view name, AnimatorParameterType type) const;
  bool Running(uint64_t serial) const;
  bool FireEvents(double from, double to, bool inclusive, uint64_t serial);
  bool MoveTo(double total, uint64_t serial);
  bool Enter(int state, uint64_t serial);
  bool AdvanceTime(double seconds, uint64_t serial);
  bool ConditionsHold(const AnimatorTransition& t) const;
  void UseTriggers(const AnimatorTransition& t);
  void ApplyCurves();
  void Warn(std::string_view key, const std::string& text) const;

  const AnimatorController* controller_ = nullptr;
  std::vector<Value> values_;
  std::vector<Ref<SceneObject>> curveTargets_;  // one per curve of the controller
  int state_ = 0;
  double total_ = 0;     // state seconds since the state was entered
  uint64_t serial_ = 0;  // bumped by outside changes, to stop a step an event handler changed
  uint64_t skipFrame_ = UINT64_MAX;
  bool bound_ = false;
  bool entryPending_ = false;  // entry events of the current state are still to fire
  bool fresh_ = false;         // has not advanced since entering the state
  uint64_t paramVersion_ = 0;  // bumped by every change of a parameter's value
  // The state and parameter values in which no transition on conditions held.
  int quietState_ = -1;
  uint64_t quietVersion_ = 0;
};

}  // namespace gumdrop::engine
