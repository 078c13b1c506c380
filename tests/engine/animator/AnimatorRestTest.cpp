// Animators at rest: one that can only add time is not stepped, and everything the game can see
// (events and their frames, states, normalized time to the last bit, curve values) is the same
// as when every animator is stepped every frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AnimatorTestSupport.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/AnimatorSystem.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;
using namespace gumdrop::engine::testing;

namespace {

// Idles in a loop that only adds time; a hit plays a short clip with a curve and an end event;
// "pulse" loops a clip whose curve moves all the time.
const char* kItem = R"({
  "parameters": [ { "name": "hit", "type": "trigger" }, { "name": "pulse", "type": "bool" } ],
  "states": [
    { "name": "Idle", "length": 1.0, "loop": true },
    { "name": "Hit", "length": 0.25, "events": [ { "time": 0.25, "method": "HitDone" } ],
      "curves": [ { "path": "Sprite", "property": "localScale.x",
                    "keys": [[0, 1], [0.1, 1.4], [0.25, 1]] } ] },
    { "name": "Pulse", "length": 0.5, "loop": true, "speed": 1.5,
      "curves": [ { "path": "Sprite", "property": "localScale.y",
                    "keys": [[0, 1], [0.25, 1.2], [0.5, 1]] } ] }
  ],
  "transitions": [
    { "from": "Any", "to": "Hit", "conditions": [ { "parameter": "hit" } ] },
    { "from": "Hit", "to": "Idle", "hasExitTime": true },
    { "from": "Idle", "to": "Pulse", "conditions": [ { "parameter": "pulse" } ] },
    { "from": "Pulse", "to": "Idle", "conditions": [ { "parameter": "pulse", "mode": "false" } ] }
  ]
})";

// Opens once and holds its end (events behind it); "leave" is taken at the half-way point of a
// loop, so a resting loop must wake exactly on that loop; "Blink" loops with an event.
const char* kPanel = R"({
  "parameters": [ { "name": "leave", "type": "trigger" }, { "name": "loop", "type": "trigger" },
                  { "name": "blink", "type": "trigger" } ],
  "states": [
    { "name": "Open", "length": 0.35, "events": [ { "time": 0.35, "method": "Opened" },
                                                { "time": 0.1, "method": "Early" } ] },
    { "name": "Wait", "length": 0.8, "loop": true, "speed": 0.75 },
    { "name": "Gone", "length": 0, "events": [ { "time": 0, "method": "Gone" } ] },
    { "name": "Blink", "length": 0.3, "loop": true,
      "events": [ { "time": 0.15, "method": "Blink" } ] }
  ],
  "transitions": [
    { "from": "Open", "to": "Wait", "conditions": [ { "parameter": "loop" } ] },
    { "from": "Open", "to": "Blink", "conditions": [ { "parameter": "blink" } ] },
    { "from": "Wait", "to": "Gone", "hasExitTime": true, "exitTime": 0.5,
      "conditions": [ { "parameter": "leave" } ] }
  ]
})";

std::string Bits(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

struct Scene {
  World w;
  Journal j;
  std::unique_ptr<AnimatorController> item = Controller(kItem);
  std::unique_ptr<AnimatorController> panel = Controller(kPanel);
  std::vector<SceneObject*> objs;
  std::vector<Animator*> anims;
  SceneObject* holder = nullptr;  // a parent put to sleep
  std::string trace;

  explicit Scene(bool resting) {
    w.Service<AnimatorSystem>().SetRestingAllowed(resting);
    holder = w.CreateObject("holder");
    for (int i = 0; i < 14; ++i) Add(i % 4 == 3 ? panel.get() : item.get(), i == 4 || i == 12);
    // Animator 10's end of a hit wakes one earlier in the order and one later, in the middle of
    // the frame's walk, and reads the time of two that rest; so does animator 11's early event,
    // after which it goes on being stepped.
    objs[10]->GetComponent<Listener>()->onMessage = [this](std::string_view m) {
      if (m != "HitDone") return;
      anims[2]->SetTrigger("hit");
      anims[12]->SetTrigger("hit");
      trace += "mid " + Bits(anims[1]->NormalizedTime()) + " " + Bits(anims[13]->NormalizedTime()) +
               "\n";
    };
    objs[11]->GetComponent<Listener>()->onMessage = [this](std::string_view m) {
      if (m == "Opened") holder->SetSleeping(!holder->sleeping());  // 12 rests under it, later
      if (m != "Early") return;
      anims[1]->SetTrigger("hit");
      anims[13]->SetTrigger("hit");
      trace += "early " + Bits(anims[0]->NormalizedTime()) + " " +
               Bits(anims[12]->NormalizedTime()) + "\n";
    };
  }

  void Add(const AnimatorController* c, bool underHolder) {
    SceneObject* o = w.CreateObject("a" + std::to_string(objs.size()));
    if (underHolder) o->transform().SetParent(&holder->transform(), false);
    SceneObject* sprite = w.CreateObject("Sprite");
    sprite->transform().SetParent(&o->transform(), false);
    o->AddComponent<Listener>()->journal = &j;
    anims.push_back(o->AddComponent<Animator>(c));
    objs.push_back(o);
  }

  void Dump() {
    trace += "@" + std::to_string(w.clock.frameCount) + ":";
    for (Animator* a : anims) {
      if (!a) continue;
      const Vec3 s = a->gameObject()->Find("Sprite")->transform().localScale;
      trace += " " + a->CurrentStateName() + " " + Bits(a->NormalizedTime()) + " " + Bits(s.x) +
               " " + Bits(s.y);
    }
    trace += "\n";
  }

  // Frame `f` is about to be stepped: what the game does before it.
  void Act(uint64_t f) {
    switch (f) {
      case 10:
        anims[0]->SetTrigger("hit");
        break;
      case 20:
        anims[10]->SetTrigger("hit");
        break;
      case 40:
        anims[1]->SetBool("pulse", true);
        break;
      case 50:
        objs[2]->SetActive(false);
        break;
      case 60:
        anims[5]->keepStateOnDisable = true;
        anims[5]->SetEnabled(false);
        break;
      case 70:
        holder->SetSleeping(true);
        break;
      case 75:
        anims[6]->speed = 0.5f;
        break;
      case 80:
        objs[2]->SetActive(true);
        break;
      case 85:
        w.clock.timeScale = 0.5f;
        break;
      case 90:
        anims[1]->SetBool("pulse", false);
        break;
      case 100:
        anims[5]->SetEnabled(true);
        break;
      case 110: {
        SceneObject* clone = w.Instantiate(objs[6]);  // a copy of one at rest
        clone->GetComponent<Listener>()->journal = &j;
        anims.push_back(clone->GetComponent<Animator>());
        objs.push_back(clone);
        break;
      }
      case 120:
        holder->SetSleeping(false);
        break;
      case 130:
        anims[6]->speed = 2.0f;
        break;
      case 140:
        w.clock.timeScale = 1;
        break;
      case 150:
        w.Destroy(objs[8]);
        objs[8] = nullptr;
        anims[8] = nullptr;
        break;
      case 160:
        anims[9]->Play("Hit", 0.5f);
        break;
      case 170:
        anims[3]->SetTrigger("loop");
        break;
      case 300:  // values they already have, to ones at rest
        anims[5]->ResetTrigger("hit");
        anims[6]->SetBool("pulse", false);
        break;
      case 320:  // a trigger no transition of its state tests, set and set again
        anims[3]->SetTrigger("blink");
        break;
      case 330:
        anims[3]->SetTrigger("blink");
        break;
      case 400:
        anims[11]->Rebind();
        break;
      case 700:
        holder->SetSleeping(false);
        break;
      case 900:
        anims[7]->SetTrigger("blink");
        break;
      case 1500:
        anims[3]->SetTrigger("leave");
        break;
      case 1800:
        anims[7]->SetTrigger("leave");
        break;
      case 2100:
        anims[0]->SetController(panel.get());
        break;
      default:
        break;
    }
  }

  void Run(uint64_t frames, size_t* fewestStepped = nullptr) {
    const uint64_t dumps[] = {1, 2, 5, 33, 77, 99, 115, 151, 500, 1000, 1100, 2047, 2500};
    for (uint64_t f = 1; f <= frames; ++f) {
      Act(f);
      w.Step(f % 7 == 0 ? 1.0f / 30 : 1.0f / 60);  // uneven frames, as on a device
      for (uint64_t d : dumps)
        if (d == f) Dump();
      if (fewestStepped)
        *fewestStepped = std::min(*fewestStepped, w.Service<AnimatorSystem>().SteppedCount());
    }
    Dump();
    for (const std::string& line : j) trace += line + "\n";
  }
};

}  // namespace

TEST(AnimatorRest, PlaysExactlyAsStepping_EveryAnimatorEveryFrame) {
  Scene stepped(false);
  stepped.Run(2600);
  Scene resting(true);
  size_t fewest = SIZE_MAX;
  resting.Run(2600, &fewest);
  EXPECT_LT(fewest, 3u) << "the idle ones rest";
  EXPECT_EQ(resting.trace, stepped.trace);
  // The scene did what it is for: events in both, woken in the middle of a walk, the loop left.
  EXPECT_NE(stepped.trace.find("mid "), std::string::npos);
  EXPECT_NE(stepped.trace.find("Gone@"), std::string::npos);
  EXPECT_NE(stepped.trace.find("HitDone@"), std::string::npos);
}

TEST(AnimatorRest, AnIdleAnimatorRestsUntilAParameterChanges) {
  World w;
  Journal j;
  auto ctrl = Controller(kItem);
  SceneObject* o = w.CreateObject("item");
  o->AddComponent<Listener>()->journal = &j;
  w.CreateObject("Sprite")->transform().SetParent(&o->transform(), false);
  auto* a = o->AddComponent<Animator>(ctrl.get());
  AnimatorSystem& sys = w.Service<AnimatorSystem>();
  w.RunFrames(2);
  EXPECT_EQ(sys.SteppedCount(), 0u) << "idling only adds time";
  EXPECT_EQ(sys.Count(), 1u);
  w.RunFrames(58);
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 1.0f) << "read at rest: its time is up to date";
  EXPECT_EQ(sys.SteppedCount(), 0u) << "a read does not wake it";
  a->ResetTrigger("hit");
  a->SetBool("pulse", false);
  EXPECT_EQ(sys.SteppedCount(), 0u) << "nor values it already has";
  a->SetTrigger("hit");
  EXPECT_EQ(sys.SteppedCount(), 1u);
  w.RunFrames(16);  // the 0.25 s clip ends in the 15th frame after the trigger took effect
  EXPECT_EQ(j, (Journal{"HitDone@76"}));
  EXPECT_EQ(a->CurrentStateName(), "Idle");
  w.Step();
  EXPECT_EQ(sys.SteppedCount(), 0u) << "back in Idle, it rests again";
}
