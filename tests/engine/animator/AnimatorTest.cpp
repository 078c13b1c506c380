/*
 * Drives single animators through small JSON controllers and checks what game code can observe:
 * the current state, the clip time, the parameters, the values curves write, and the events sent.
 * Most tests build a Rig, step its world a counted number of frames, and compare the listener's
 * journal with strings such as "Opened(menu)@30": the method, its argument if it has one, and the
 * frame it arrived in. Frames last 1/60 s unless a test passes another length, so an expected
 * frame is the clip time in seconds times 60, counted from the frame where the state began. Tests
 * with templates, clones or several objects build their own World instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "AnimatorTestSupport.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;
using namespace gumdrop::engine::testing;

namespace {

// An item-like controller: idles in a loop, "destroy" plays a half-second clip that reports its
// end, then it rests in "Gone".
const char* kItem = R"({
  "parameters": [
    { "name": "destroy", "type": "trigger" },
    { "name": "tip", "type": "trigger" },
    { "name": "idle", "type": "bool", "default": true },
    { "name": "offset", "type": "float", "default": 0.5 },
    { "name": "level", "type": "int", "default": 2 }
  ],
  "defaultState": "Idle",
  "states": [
    { "name": "Idle", "length": 1.0, "loop": true },
    { "name": "Destroy", "length": 0.5,
      "events": [ { "time": 0.5, "method": "Finished" }, { "time": 0, "method": "Begin" } ] },
    { "name": "Tip", "length": 0.25, "events": [ { "time": 0.25, "method": "TipDone" } ] },
    { "name": "Gone", "length": 0, "events": [ { "time": 0, "method": "Gone" } ] }
  ],
  "transitions": [
    { "from": "Any", "to": "Destroy", "conditions": [ { "parameter": "destroy" } ],
      "canTransitionToSelf": false },
    { "from": "Idle", "to": "Tip", "conditions": [ { "parameter": "tip" } ] },
    { "from": "Tip", "to": "Idle", "hasExitTime": true },
    { "from": "Destroy", "to": "Gone", "hasExitTime": true, "exitTime": 1.0 }
  ]
})";

// One world holding one object that carries both a listener and an animator, so the animator's
// events land in j. The listener keeps the address of j, so a Rig has to stay where it was built
// while its world runs.
struct Rig {
  World w;
  Journal j;
  std::unique_ptr<AnimatorController> ctrl;
  SceneObject* obj = nullptr;
  Listener* listener = nullptr;
  Animator* anim = nullptr;

  // The controller is parsed in the initialiser list, before the body hands its pointer to the
  // animator. The listener gets its journal before the animator is added, so an event in the very
  // first frame is recorded too.
  explicit Rig(const char* json) : ctrl(Controller(json)) {
    obj = w.CreateObject("item");
    listener = obj->AddComponent<Listener>();
    listener->journal = &j;
    anim = obj->AddComponent<Animator>(ctrl.get());
  }
};

}  // namespace

// The events are listed with the later one first, yet the journal must hold them in clip-time
// order. After 29 frames the clip is at 0.483 s, just short of 0.5. At the end 90 frames have run,
// which is 1.5 s, or 3.0 lengths of the half-second clip: normalized time goes on past 1 even
// though the clip does not loop.
TEST(Animator, AnEventFiresOnceWhenItsClipTimeHasPassedAndNotBefore) {
  Rig r(R"({ "states": [ { "name": "Open", "length": 0.5,
             "events": [ { "time": 0.5, "method": "Opened", "argument": "menu" },
                         { "time": 0, "method": "Opening" } ] } ] })");
  r.w.RunFrames(29);
  EXPECT_EQ(r.j, (Journal{"Opening@1"}));
  r.w.Step();
  EXPECT_EQ(r.j, (Journal{"Opening@1", "Opened(menu)@30"})) << "0.5 s of game time in frame 30";
  r.w.RunFrames(60);
  EXPECT_EQ(r.j.size(), 2u) << "a clip that does not loop sends its events once";
  EXPECT_EQ(r.anim->CurrentStateName(), "Open");
  EXPECT_NEAR(r.anim->NormalizedTime(), 3.0f, 1e-4f) << "keeps counting while it holds";
}

// The three speeds multiply. The end event sits at 0.5 s, so it is due in frame 30 / (timeScale *
// animatorSpeed * stateSpeed): 30 / 2 = 15 at double speed, 30 / 0.5 = 60 at half speed. If any
// factor is 0 the clip stands still and the journal must stay empty.
TEST(Animator, ClipTimeFollowsTimeScaleAnimatorSpeedAndStateSpeed) {
  struct Case {
    const char* name;
    float timeScale, animatorSpeed, stateSpeed;
    int frame;  // frame of the end event; 0: never within 200 frames
  };
  const Case cases[] = {
      {"plain", 1, 1, 1, 30},
      {"time scale 2", 2, 1, 1, 15},
      {"time scale 0", 0, 1, 1, 0},
      {"animator speed 2", 1, 2, 1, 15},
      {"state speed 0.5", 1, 1, 0.5f, 60},
      {"speed 0", 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The state speed can be set only through the controller's JSON, so each case builds its own
    // text; std::to_string writes 0.5 as 0.500000, which is still a valid JSON number.
    std::string json = R"({ "states": [ { "name": "S", "length": 0.5, "speed": )" +
                       std::to_string(c.stateSpeed) +
                       R"(, "events": [ { "time": 0.5, "method": "End" } ] } ] })";
    Rig r(json.c_str());
    // Both speeds are set before the first step, so they apply from frame 1 on. Set later, they
    // would shift the expected frames.
    r.w.clock.timeScale = c.timeScale;
    r.anim->speed = c.animatorSpeed;
    r.w.RunFrames(200);
    EXPECT_EQ(r.j, c.frame ? Journal{"End@" + std::to_string(c.frame)} : Journal{});
  }
}

// A loop takes 30 frames. The event at time 0 is sent in frame 1 and then in the frame where the
// clip wraps, so "Top" comes at 30 and 60, not at 31 and 61. "Mid" follows 15 frames after each
// start. 75 frames are 1.25 s, which is 2.5 loops.
TEST(Animator, ALoopingClipSendsItsEventsAgainEveryLoop) {
  Rig r(R"({ "states": [ { "name": "Idle", "length": 0.5, "loop": true,
             "events": [ { "time": 0.25, "method": "Mid" }, { "time": 0, "method": "Top" } ] } ] })");
  r.w.RunFrames(75);
  EXPECT_EQ(r.j, (Journal{"Top@1", "Mid@15", "Top@30", "Mid@45", "Top@60", "Mid@75"}));
  EXPECT_NEAR(r.anim->NormalizedTime(), 2.5f, 1e-4f);
}

// A transition without exit time takes effect at the end of the frame that takes it, so that frame
// adds no time to the new state. The trigger is used in frame 11, and Destroy reaches 0.5 s 30
// frames later, in frame 41. Gone has length 0 and an event at 0, so it reports in the frame it is
// entered.
TEST(Animator, TriggerTakesTheTransitionAndTheNewStatesEventsFollowItsClip) {
  Rig r(kItem);
  r.w.RunFrames(10);
  EXPECT_EQ(r.anim->CurrentStateName(), "Idle");
  r.anim->SetTrigger("destroy");
  EXPECT_TRUE(r.anim->IsTriggerSet("destroy"));
  r.w.Step();  // frame 11: the transition, the new state starts now
  EXPECT_EQ(r.anim->CurrentStateName(), "Destroy");
  EXPECT_FALSE(r.anim->IsTriggerSet("destroy")) << "the transition used the trigger up";
  r.w.RunFrames(29);
  EXPECT_EQ(r.j, (Journal{"Begin@11"}));
  r.w.Step();  // frame 41: 0.5 s after the trigger took effect
  EXPECT_EQ(r.j, (Journal{"Begin@11", "Finished@41", "Gone@41"}))
      << "the exit-time transition at the clip's end enters Gone at once";
  EXPECT_EQ(r.anim->CurrentStateName(), "Gone");
  r.anim->SetTrigger("destroy");
  r.w.Step();
  EXPECT_EQ(r.anim->CurrentStateName(), "Destroy") << "Any reaches every state";
  // Destroy is already playing, and its "Any" transition has canTransitionToSelf false. A refused
  // transition must not consume the trigger, so it is still set two frames later.
  r.anim->SetTrigger("destroy");
  r.w.RunFrames(2);
  EXPECT_TRUE(r.anim->IsTriggerSet("destroy")) << "no restart of Destroy: the trigger waits";
}

// Transitions are tried after the components' Update in the same frame, so a trigger set there
// costs no frame of delay. This must hold although Setter is added to the object after the
// animator.
TEST(Animator, ATriggerSetDuringAnUpdateStartsTheStateInThatFrame) {
  Rig r(kItem);
  struct Setter : Component {
    GUMDROP_COMPONENT(Setter)
   public:
    Animator* anim = nullptr;
    int frame = 0;

   protected:
    void Update() override {
      // frameCount is the same number the journal prints, so the trigger set in frame 5 must give
      // "Begin@5". The end event follows 30 frames later, at 35.
      if (gameObject()->world()->clock.frameCount == uint64_t(frame)) anim->SetTrigger("destroy");
    }
  };
  auto* s = r.obj->AddComponent<Setter>();
  s->anim = r.anim;
  s->frame = 5;
  r.w.RunFrames(40);
  EXPECT_EQ(r.j, (Journal{"Begin@5", "Finished@35", "Gone@35"}));
}

// An exit-time transition happens at the exact clip time, not at the frame's end. With 0.3 s
// frames, A ends at 0.5 s inside frame 2, which ends at 0.6 s, so B starts with 0.1 s already
// played. Frame 3 brings B to 0.4 s and past its event at 0.35. If the 0.1 s were dropped, B would
// be at 0.3 s and the event would slip to frame 4.
TEST(Animator, ExitTimeTransitionsCarryTheRestOfTheFrameIntoTheNextState) {
  const char* json = R"({ "states": [
      { "name": "A", "length": 0.5 },
      { "name": "B", "length": 1.0, "events": [ { "time": 0.35, "method": "InB" } ] } ],
    "transitions": [ { "from": "A", "to": "B", "hasExitTime": true } ] })";
  {
    Rig r(json);
    r.w.RunFrames(5, 0.3f);  // frames at 0.3, 0.6, 0.9: B reaches 0.35 at 0.85 s of game time
    EXPECT_EQ(r.j, (Journal{"InB@3"}));
  }
  {
    Rig r(json);
    r.w.RunFrames(60);  // 0.85 s is frame 51 at 60 frames a second
    EXPECT_EQ(r.j, (Journal{"InB@51"}));
  }
}

// A clip that holds its end keeps offering its exit-time transition, so Hold leaves as soon as
// "go" is true, long after its 0.5 s are over. A loop offers it only when it passes the exit
// point, so a trigger set after that point has to wait for the next loop.
TEST(Animator, ExitTimeWithConditionsWaitsForThemAndLoopsOfferItOncePerLoop) {
  Rig r(R"({
    "parameters": [ { "name": "go", "type": "bool" }, { "name": "leave", "type": "trigger" } ],
    "states": [ { "name": "Hold", "length": 0.5 }, { "name": "Loop", "length": 1.0, "loop": true },
                { "name": "Out", "length": 1.0, "events": [ { "time": 0, "method": "Out" } ] } ],
    "transitions": [
      { "from": "Hold", "to": "Loop", "hasExitTime": true, "conditions": [ { "parameter": "go" } ] },
      { "from": "Loop", "to": "Out", "hasExitTime": true, "exitTime": 0.5,
        "conditions": [ { "parameter": "leave" } ] } ] })");
  r.w.RunFrames(60);
  EXPECT_EQ(r.anim->CurrentStateName(), "Hold") << "the clip ended but the condition is false";
  r.anim->SetBool("go", true);
  r.w.Step();  // frame 61: Loop starts at 1.0 s, when "go" was set
  EXPECT_EQ(r.anim->CurrentStateName(), "Loop");
  r.w.RunFrames(36);  // 0.62 s into Loop: past this loop's half-way point
  // 37 frames into Loop its first exit point, at 0.5 s, has gone by. The trigger therefore stays
  // set until 1.5 s, which is 90 frames into the state and frame 60 + 90 = 150 of the world.
  r.anim->SetTrigger("leave");
  r.w.RunFrames(52);  // 1.483 s into Loop
  EXPECT_EQ(r.anim->CurrentStateName(), "Loop");
  r.w.Step();  // 1.5 s: half way through the second loop
  EXPECT_EQ(r.j, (Journal{"Out@150"}));
}

// Each case starts in A with parameters that have no default, so the bool is false and both
// numbers are 0. A bool condition without a mode asks for true. The comparisons are strict: 0.5 is
// not greater than 0.5, and 0 is not less than 0.
TEST(Animator, ConditionsOnBoolsFloatsAndInts) {
  struct Case {
    const char* condition;
    std::function<void(Animator&)> set;
    bool moves;
  };
  const Case cases[] = {
      {R"({ "parameter": "b" })", [](Animator& a) { a.SetBool("b", true); }, true},
      {R"({ "parameter": "b" })", [](Animator&) {}, false},
      {R"({ "parameter": "b", "mode": "false" })", [](Animator&) {}, true},
      {R"({ "parameter": "f", "mode": "greater", "threshold": 0.5 })",
       [](Animator& a) { a.SetFloat("f", 0.75f); }, true},
      {R"({ "parameter": "f", "mode": "greater", "threshold": 0.5 })",
       [](Animator& a) { a.SetFloat("f", 0.5f); }, false},
      {R"({ "parameter": "f", "mode": "less", "threshold": 0.5 })",
       [](Animator& a) { a.SetFloat("f", -1); }, true},
      {R"({ "parameter": "i", "mode": "equals", "threshold": 3 })",
       [](Animator& a) { a.SetInteger("i", 3); }, true},
      {R"({ "parameter": "i", "mode": "equals", "threshold": 3 })",
       [](Animator& a) { a.SetInteger("i", 4); }, false},
      {R"({ "parameter": "i", "mode": "notEquals", "threshold": 3 })",
       [](Animator& a) { a.SetInteger("i", 4); }, true},
      {R"({ "parameter": "i", "mode": "less", "threshold": 0 })", [](Animator&) {}, false},
  };
  for (const Case& c : cases) {
    // Names the condition in a failure message, since all the cases share one expectation.
    SCOPED_TRACE(c.condition);
    std::string json = std::string(R"({ "parameters": [ { "name": "b", "type": "bool" },
        { "name": "f", "type": "float" }, { "name": "i", "type": "int" } ],
      "states": [ { "name": "A", "length": 1 }, { "name": "B", "length": 1 } ],
      "transitions": [ { "from": "A", "to": "B", "conditions": [ )") +
                       c.condition + "] } ] }";
    Rig r(json.c_str());
    c.set(*r.anim);
    // One frame is enough, because a transition without exit time is tried at once and does not
    // wait for A's clip.
    r.w.Step();
    EXPECT_EQ(r.anim->CurrentStateName(), c.moves ? "B" : "A");
  }
}

// Values set by the game outlive the frames and state changes that follow. Rebind then puts back
// both the parameters' defaults and the default state at once, with no frame needed in between.
TEST(Animator, ParametersReadBackAndRebindRestoresDefaults) {
  Rig r(kItem);
  EXPECT_TRUE(r.anim->GetBool("idle"));
  EXPECT_FLOAT_EQ(r.anim->GetFloat("offset"), 0.5f);
  EXPECT_EQ(r.anim->GetInteger("level"), 2);
  r.anim->SetBool("idle", false);
  r.anim->SetFloat("offset", 0.9f);
  r.anim->SetInteger("level", 7);
  r.anim->SetTrigger("tip");
  // Three frames stay well inside Tip, whose 0.25 s last 15 frames, so Rebind is called from a
  // state other than the default one.
  r.w.RunFrames(3);
  EXPECT_EQ(r.anim->CurrentStateName(), "Tip");
  // Set and reset with no frame between, so the "Any" transition to Destroy gets no chance to see
  // the trigger.
  r.anim->SetTrigger("destroy");
  r.anim->ResetTrigger("destroy");
  EXPECT_FALSE(r.anim->IsTriggerSet("destroy"));
  EXPECT_FALSE(r.anim->GetBool("idle"));
  EXPECT_FLOAT_EQ(r.anim->GetFloat("offset"), 0.9f);
  EXPECT_EQ(r.anim->GetInteger("level"), 7);
  r.anim->Rebind();
  EXPECT_EQ(r.anim->CurrentStateName(), "Idle");
  EXPECT_TRUE(r.anim->GetBool("idle"));
  EXPECT_FLOAT_EQ(r.anim->GetFloat("offset"), 0.5f);
  EXPECT_EQ(r.anim->GetInteger("level"), 2);
  r.w.RunFrames(30);
  EXPECT_EQ(r.anim->CurrentStateName(), "Idle") << "a reset trigger takes no transition";
}

// The second argument of Play is a fraction of the clip, not seconds: 0.5 of Destroy's 0.5 s
// starts at 0.25 s. The jump shows at once, before any frame. Unlike a transition, it lets the
// next frame add its full time, so the remaining 0.25 s take 15 frames and end in frame 4 + 15 =
// 19.
TEST(Animator, PlayJumpsToAStateAtAFractionOfItsClip) {
  Rig r(kItem);
  r.w.RunFrames(4);
  r.anim->Play("Destroy", 0.5f);
  EXPECT_EQ(r.anim->CurrentStateName(), "Destroy");
  EXPECT_FLOAT_EQ(r.anim->NormalizedTime(), 0.5f);
  EXPECT_FLOAT_EQ(r.anim->CurrentClipLength(), 0.5f);
  EXPECT_FLOAT_EQ(r.anim->StateLength("Tip"), 0.25f);
  // A length of -1 means there is no such state; 0 could not say that, since Gone really has
  // length 0.
  EXPECT_FLOAT_EQ(r.anim->StateLength("Nowhere"), -1.0f);
  r.w.RunFrames(14);
  EXPECT_TRUE(r.j.empty()) << "\"Begin\" at 0 lies before the start point";
  r.w.Step();  // 0.25 s after frame 4
  EXPECT_EQ(r.j, (Journal{"Finished@19", "Gone@19"}));
}

// The animator is disabled before its first frame, so 120 frames leave its clip at 0. Enabled
// again, it needs 15 frames to reach 0.25 s, hence frame 135. The next tick would be 30 frames
// later, so the 60 inactive frames are long enough to reveal a clip that still runs.
TEST(Animator, ADisabledAnimatorDoesNotAdvanceAndSendsNothing) {
  Rig r(R"({ "states": [ { "name": "S", "length": 0.5, "loop": true,
             "events": [ { "time": 0.25, "method": "Tick" } ] } ] })");
  r.anim->SetEnabled(false);
  r.w.RunFrames(120);
  EXPECT_TRUE(r.j.empty());
  EXPECT_FLOAT_EQ(r.anim->NormalizedTime(), 0.0f);
  r.anim->SetEnabled(true);
  r.w.RunFrames(15);
  EXPECT_EQ(r.j, (Journal{"Tick@135"})) << "starts when enabled, counting from that frame";
  r.obj->SetActive(false);
  r.w.RunFrames(60);
  EXPECT_EQ(r.j.size(), 1u) << "nor on an inactive object";
}

// The state and the parameters share one fate: both survive the inactive time with
// keepStateOnDisable, and both go back to their defaults without it.
TEST(Animator, BecomingInactiveResetsUnlessKeepStateIsSet) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "keep" : "reset");
    Rig r(kItem);
    r.anim->keepStateOnDisable = keep;
    r.anim->SetTrigger("tip");
    r.anim->SetInteger("level", 9);
    r.w.Step();
    EXPECT_EQ(r.anim->CurrentStateName(), "Tip");
    r.obj->SetActive(false);
    r.w.RunFrames(3);
    r.obj->SetActive(true);
    // Read straight after SetActive(true), with no step between: the reset has to be done by the
    // time that call returns.
    EXPECT_EQ(r.anim->CurrentStateName(), keep ? "Tip" : "Idle");
    EXPECT_EQ(r.anim->GetInteger("level"), keep ? 9 : 2);
  }
}

// The reset must come before the OnEnable calls of all the object's components, even those added
// ahead of the animator. If it ran in the animator's own turn, it would wipe out what the hook has
// just set.
TEST(Animator, ValuesSetAsTheObjectComesBackSurviveTheReset) {
  World w;
  auto ctrl = Controller(kItem);
  SceneObject* o = w.CreateObject("item");
  auto* hook = o->AddComponent<OnEnableHook>();  // before the animator, as game code often is
  auto* anim = o->AddComponent<Animator>(ctrl.get());
  anim->SetBool("idle", false);
  w.Step();
  o->SetActive(false);
  bool seen = true;
  hook->action = [&] {
    anim->SetInteger("level", 5);
    // "idle" was set to false before the object went inactive, so reading true here means that the
    // default is already back. The level of 5 checked afterwards also shows that the hook ran,
    // since the default is 2.
    seen = anim->GetBool("idle");
  };
  o->SetActive(true);
  EXPECT_TRUE(seen) << "the reset happened before the component's OnEnable";
  EXPECT_EQ(anim->GetInteger("level"), 5);
}

// Without a controller the state name is empty and time stops. Frames 11 to 70 pass detached. The
// state then starts afresh in frame 71 and reaches 0.5 s after 30 frames, in frame 100.
TEST(Animator, DetachingTheControllerStopsItAndAttachingStartsAgain) {
  Rig r(R"({ "parameters": [ { "name": "t", "type": "trigger" } ],
             "states": [ { "name": "S", "length": 0.5,
                           "events": [ { "time": 0, "method": "Start" },
                                       { "time": 0.5, "method": "End" } ] } ] })");
  r.w.RunFrames(10);
  const AnimatorController* c = r.anim->runtimeAnimatorController();
  ASSERT_EQ(c, r.ctrl.get());
  r.anim->SetController(nullptr);
  EXPECT_EQ(r.anim->runtimeAnimatorController(), nullptr);
  EXPECT_EQ(r.anim->CurrentStateName(), "");
  LogCapture log;
  // Both names exist in the controller that was just detached. The calls must have no later effect
  // either: the trigger and the Play leave no trace once the controller is attached again.
  r.anim->SetTrigger("t");
  r.anim->Play("S");
  EXPECT_EQ(log.Lines().size(), 0u) << "a detached animator ignores calls without a word";
  r.w.RunFrames(60);
  EXPECT_EQ(r.j, (Journal{"Start@1"}));
  r.anim->SetController(c);
  r.w.RunFrames(30);
  EXPECT_EQ(r.j, (Journal{"Start@1", "Start@71", "End@100"})) << "from the default state again";
}

// The record of what has been warned about belongs to the controller, so two animators sharing one
// give a single line per name. "explode" is used three times, through two different setters, and
// still counts once.
TEST(Animator, UnknownNamesWarnOncePerNamePerController) {
  auto ctrl = Controller(kItem);
  World w;
  Animator* a = w.CreateObject("a")->AddComponent<Animator>(ctrl.get());
  Animator* b = w.CreateObject("b")->AddComponent<Animator>(ctrl.get());
  LogCapture log;
  a->SetTrigger("explode");
  b->SetTrigger("explode");
  a->SetBool("explode", true);
  a->SetBool("destroy", true);  // a trigger, not a bool
  b->SetBool("destroy", true);
  a->Play("Nowhere");
  b->Play("Nowhere");
  // Reading an unknown parameter yields 0 and warns just as setting one does.
  EXPECT_FLOAT_EQ(a->GetFloat("nothing"), 0.0f);
  EXPECT_EQ(log.Count("no parameter \"explode\""), 1);
  EXPECT_EQ(log.Count("\"destroy\" is a trigger, not a bool"), 1);
  EXPECT_EQ(log.Count("no state \"Nowhere\""), 1);
  EXPECT_EQ(log.Count("no parameter \"nothing\""), 1);
  EXPECT_EQ(a->CurrentStateName(), "Idle");
  // Had SetBool on the "destroy" trigger set it after all, this frame would take the "Any"
  // transition to Destroy.
  w.Step();
  EXPECT_EQ(b->CurrentStateName(), "Idle") << "a wrong-typed set is ignored";
}

// Handlers run in the middle of the animator's walk through the frame's events, so after each one
// the animator has to check that its object and its state are still the same before it sends the
// next.
TEST(Animator, AHandlerMayDestroyTheObjectOrChangeTheStateMidFrame) {
  const char* json = R"({ "states": [
      { "name": "A", "length": 0.5, "events": [ { "time": 0.1, "method": "First" },
                                                 { "time": 0.2, "method": "Second" } ] },
      { "name": "B", "length": 0.5, "events": [ { "time": 0.1, "method": "InB" } ] } ] })";
  {
    Rig r(json);
    r.listener->onMessage = [&](std::string_view m) {
      if (m == "First") r.w.Destroy(r.obj);
    };
    r.w.RunFrames(1, 0.3f);  // both events are due in this frame
    EXPECT_EQ(r.j, (Journal{"First@1"})) << "nothing more is sent to a destroyed object";
    // More frames run after the destruction, so that anything still pointing at the object would
    // show itself. The test itself leaves r.obj alone from here on.
    r.w.RunFrames(5);
  }
  {
    Rig r(json);
    r.listener->onMessage = [&](std::string_view m) {
      if (m == "First") r.anim->Play("B");
    };
    // First is due at 0.1 s of a 0.3 s frame. The 0.2 s left over are not given to B, or InB would
    // come in frame 1 already; B starts at 0 and needs 6 frames of 1/60 s, which gives frame 7.
    r.w.RunFrames(1, 0.3f);
    EXPECT_EQ(r.anim->CurrentStateName(), "B");
    r.w.RunFrames(6);  // 0.1 s later
    EXPECT_EQ(r.j, (Journal{"First@1", "InB@7"})) << "the old clip's later event is dropped";
  }
}

// A path names a child of the animator's object, and an empty path means the object itself. Keys
// may be [time, value] pairs or objects with named fields, and values between them are linear: at
// 0.5 s the position is 3 * 0.5 = 1.5 and the rotation 90 * 0.5 = 45 degrees.
TEST(Animator, CurvesDriveChildrenByPath) {
  World w;
  auto ctrl = Controller(R"({ "states": [ { "name": "Pop", "length": 1.0, "curves": [
      { "path": "Sprite", "property": "localScale.x", "keys": [[0, 1], [0.5, 2], [1, 0]] },
      { "path": "Sprite", "property": "localPosition.y", "keys": [ { "time": 0, "value": 0 },
                                                                 { "time": 1, "value": 3 } ] },
      { "path": "", "property": "rotation.z", "keys": [[0, 0], [1, 90]] },
      { "path": "Sprite", "property": "color.a", "keys": [[0.5, 1], [1, 0]] } ] } ] })");
  SceneObject* item = w.CreateObject("item");
  SceneObject* sprite = w.CreateObject("Sprite", item);
  auto* tint = sprite->AddComponent<Tint>();
  item->AddComponent<Animator>(ctrl.get());
  w.RunFrames(30);
  EXPECT_NEAR(sprite->transform().localScale->x, 2, 1e-4f);
  EXPECT_NEAR(sprite->transform().localPosition->y, 1.5f, 1e-4f);
  EXPECT_NEAR(item->transform().localRotation->ZDegrees(), 45, 1e-3f);
  EXPECT_NEAR(tint->color.a, 1, 1e-6f) << "held before the first key";
  // 75 frames are 1.25 s, past the end of a clip that does not loop. The last key's value is then
  // held exactly, so these checks need no tolerance.
  w.RunFrames(45);
  EXPECT_EQ(sprite->transform().localScale->x, 0);
  EXPECT_EQ(sprite->transform().localPosition->y, 3);
  EXPECT_EQ(tint->color.a, 0);
}

// An alpha curve drives the object's first colour component of the moment: one added after the
// animator started, the next one when it is destroyed, and a clone's own, not its source's.
TEST(Animator, AlphaCurvesDriveTheColourComponentTheObjectHasNow) {
  // The curve rises from 0 to 1 in one second, so alpha equals the clip time: 12 frames give 0.2,
  // 18 give 0.3 and 24 give 0.4. The time runs on while there is no component to drive.
  World w;
  auto ctrl = Controller(R"({ "states": [ { "name": "Fade", "length": 1.0, "loop": true,
      "curves": [ { "path": "Sprite", "property": "color.a", "keys": [[0, 0], [1, 1]] } ] } ] })");
  SceneObject* item = w.CreateObject("item");
  SceneObject* sprite = w.CreateObject("Sprite", item);
  item->AddComponent<Animator>(ctrl.get());
  w.RunFrames(6);  // no colour to drive yet
  auto* first = sprite->AddComponent<Tint>();
  w.RunFrames(6);
  EXPECT_NEAR(first->color.a, 0.2f, 1e-4f) << "a component added later is found";
  auto* second = sprite->AddComponent<Tint>();
  w.RunFrames(6);
  EXPECT_NEAR(first->color.a, 0.3f, 1e-4f) << "the first one stays the one driven";
  // 1 is the alpha an untouched Tint starts with, so the curve has not written to the second one.
  EXPECT_EQ(second->color.a, 1);
  w.Destroy(first);
  w.RunFrames(6);
  EXPECT_NEAR(second->color.a, 0.4f, 1e-4f) << "then the next one";
  // The clone takes over the source's clip time. Copied at 0.4, it shows 0.5 six frames later,
  // whereas a clip started from 0 would show 0.1.
  SceneObject* copy = w.Instantiate(item);
  w.RunFrames(6);
  Tint* copied = copy->Find("Sprite")->GetComponent<Tint>();
  ASSERT_NE(copied, nullptr);
  EXPECT_NEAR(copied->color.a, 0.5f, 1e-4f) << "the clone drives its own";
  EXPECT_NEAR(second->color.a, 0.5f, 1e-4f);
  // A value the curve cannot produce. If the clone's curve wrote to the source's component
  // instead, the 7 would still be there after the step.
  copied->color.a = 7;
  w.Step();
  EXPECT_NEAR(second->color.a, 0.5f + 1 / 60.0f, 1e-4f) << "and the source its own";
  EXPECT_NEAR(copied->color.a, 0.5f + 1 / 60.0f, 1e-4f);
}

// Each clone counts from its own creation. Clone a ends its 0.25 s in frame 15. Clone b, made
// after frame 5, has played 10 frames by then, so its scale is 1 + 2 * 0.1667 / 0.25 = 2.33, and
// it ends in frame 20.
TEST(Animator, ClonesOfATemplateAnimateOnTheirOwn) {
  World w;
  Journal j;
  auto ctrl = Controller(R"({ "states": [ { "name": "S", "length": 0.25,
      "curves": [ { "path": "Sprite", "property": "localScale.y", "keys": [[0, 1], [0.25, 3]] } ],
      "events": [ { "time": 0.25, "method": "Done" } ] } ] })");
  SceneObject* tpl = w.CreateTemplate("tpl");
  w.CreateObject("Sprite", tpl);
  // Only the template's listener is given the journal, so the entries checked below depend on
  // Instantiate copying that pointer to the clones.
  tpl->AddComponent<Listener>()->journal = &j;
  tpl->AddComponent<Animator>(ctrl.get());
  SceneObject* a = w.Instantiate(tpl);
  w.RunFrames(5);
  SceneObject* b = w.Instantiate(tpl);
  w.RunFrames(10);
  EXPECT_EQ(a->Find("Sprite")->transform().localScale->y, 3);
  EXPECT_NEAR(b->Find("Sprite")->transform().localScale->y, 1 + 2 * (10 / 60.0f) / 0.25f, 1e-4f);
  EXPECT_EQ(tpl->Find("Sprite")->transform().localScale->y, 1) << "the template never plays";
  EXPECT_EQ(j, (Journal{"Done@15"}));
  w.RunFrames(10);
  EXPECT_EQ(j, (Journal{"Done@15", "Done@20"}));
}

// An animator idling in a looping state only adds time while nothing it tests changes: the
// frame a parameter changes (by a setter, a trigger used up, a rebind) its transitions are
// tried again, "Any" ones first, and one leading back into the state is still refused.
TEST(Animator, AnIdleAnimatorTakesATransitionTheFrameAParameterChanges) {
  // With the defaults, hot false and speed 0, both conditions of Any -> Idle hold all the time in
  // Idle, and canTransitionToSelf false is what refuses it. At speed 2.5 that transition fails its
  // "less than 1" test and Idle -> Fast is free to fire.
  Rig r(R"({ "parameters": [ { "name": "go", "type": "trigger" },
                             { "name": "hot", "type": "bool" },
                             { "name": "speed", "type": "float" } ],
    "states": [ { "name": "Idle", "length": 0.5, "loop": true },
                { "name": "Fast", "length": 0.5, "loop": true },
                { "name": "Gone", "length": 0.2 } ],
    "transitions": [
      { "from": "Any", "to": "Idle", "canTransitionToSelf": false,
        "conditions": [ { "parameter": "hot", "mode": "false" },
                        { "parameter": "speed", "mode": "less", "threshold": 1 } ] },
      { "from": "Idle", "to": "Fast",
        "conditions": [ { "parameter": "speed", "mode": "greater", "threshold": 2 } ] },
      { "from": "Fast", "to": "Gone", "conditions": [ { "parameter": "go" } ] } ] })");
  r.w.RunFrames(120);
  EXPECT_EQ(r.anim->CurrentStateName(), "Idle") << "Any -> Idle never re-enters Idle";
  r.anim->SetFloat("speed", 2.5f);
  r.w.Step();
  EXPECT_EQ(r.anim->CurrentStateName(), "Fast");
  r.w.RunFrames(60);
  r.anim->SetFloat("speed", 0.5f);  // Any -> Idle holds again (hot is false)
  r.w.Step();
  EXPECT_EQ(r.anim->CurrentStateName(), "Idle");
  // Speed 3 is what leaves Idle. With hot true as well, both conditions of Any -> Idle fail, so
  // nothing pulls the animator back out of Fast during the 60 frames that follow.
  r.anim->SetFloat("speed", 3);
  r.anim->SetBool("hot", true);
  r.w.Step();
  EXPECT_EQ(r.anim->CurrentStateName(), "Fast");
  r.w.RunFrames(60);
  r.anim->SetTrigger("go");
  r.w.Step();
  EXPECT_EQ(r.anim->CurrentStateName(), "Gone");
  // Rebind also turns hot back to false, so the last change, speed 5, meets the same conditions as
  // the first one did.
  r.anim->Rebind();  // back to Idle with the defaults: speed 0, so Any -> Idle is refused
  r.w.RunFrames(30);
  EXPECT_EQ(r.anim->CurrentStateName(), "Idle");
  r.anim->SetFloat("speed", 5);
  r.w.Step();
  EXPECT_EQ(r.anim->CurrentStateName(), "Fast");
}
