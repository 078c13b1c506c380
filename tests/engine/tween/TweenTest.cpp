/*
 * Runs single tweens in a small world at 60 frames a second and checks the values they write, when
 * they complete, and how handles, targets and loops behave. A test makes its World first, because
 * the calls on Tweens name no world yet act on the TweenManager of that one. It then makes tweens,
 * steps a counted number of frames and compares. Values in mid-flight are mostly compared with a
 * tolerance, while end values are mostly compared exactly, since a tween has to land on its end
 * and not merely near it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/TweenManager.h"
#include "gumdrop/engine/Tweens.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;
using gumdrop::engine::testing::FirstUpdate;
using gumdrop::engine::testing::Tint;

namespace {

// Compares each axis by itself, so a failure shows which one is off.
void ExpectVec(Vec3 got, Vec3 want, float eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

}  // namespace

TEST(Tween, MoveLandsExactlyOnItsEndAtItsDurationAndCompletesOnce) {
  World w;
  SceneObject* o = w.CreateObject("o");
  int completed = 0;
  Tween t = Tweens::Move(o, {3, -2, 1}, 0.5f).OnComplete([&] { ++completed; });
  w.RunFrames(15);  // 0.25 s
  ExpectVec(o->transform().position(), {1.5f, -1, 0.5f});
  // One frame early is checked as well, so that rounding in the summed frame times cannot end the
  // tween too soon.
  w.RunFrames(14);  // 29 frames: just short of 0.5 s
  EXPECT_NE(o->transform().position(), (Vec3{3, -2, 1}));
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(t.IsActive());
  w.Step();  // frame 30: 0.5 s of game time
  EXPECT_EQ(o->transform().position(), (Vec3{3, -2, 1})) << "exact, not just near";
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t.IsActive());
  // Keeps stepping past the end to show that the callback does not fire again and nothing moves
  // the object further.
  w.RunFrames(30);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(o->transform().position(), (Vec3{3, -2, 1}));
}

TEST(Tween, ATweenMadeDuringAFrameCountsItsTimeFromThatFrame) {
  World w;
  SceneObject* o = w.CreateObject("o");
  int completedAt = -1;
  auto* f = o->AddComponent<FirstUpdate>();
  // The callback makes the tween from inside a frame. The rest of that frame adds nothing to its
  // time; otherwise it would complete in frame 30.
  f->action = [&] {
    Tweens::Move(o, {1, 0, 0}, 0.5f).OnComplete([&] { completedAt = int(w.clock.frameCount); });
  };
  w.RunFrames(40);
  EXPECT_EQ(completedAt, 31) << "made in frame 1, 30 frames (0.5 s) later";
}

TEST(Tween, LocalMoveScaleAndRotateDriveTheirOwnProperty) {
  World w;
  SceneObject* parent = w.CreateObject("p");
  parent->transform().localPosition = {10, 0, 0};
  SceneObject* o = w.CreateObject("o", parent);
  Tweens::LocalMove(o, {1, 2, 0}, 0.2f);
  Tweens::Scale(o, 2.0f, 0.2f);
  Tweens::LocalRotateZ(o, 90, 0.2f);
  w.RunFrames(12);
  EXPECT_EQ(o->transform().localPosition, (Vec3{1, 2, 0}));
  // The parent stands at x = 10, so the local end (1, 2, 0) is (11, 2, 0) in the world. A move
  // that wrote the world position would leave the local x at -9.
  ExpectVec(o->transform().position(), {11, 2, 0});
  EXPECT_EQ(o->transform().localScale, (Vec3{2, 2, 2}));
  EXPECT_NEAR(o->transform().localRotation->ZDegrees(), 90, 1e-3f);
}

TEST(Tween, PartialMovesLeaveTheOtherAxesAlone) {
  World w;
  SceneObject* o = w.CreateObject("o");
  // A z other than 0 shows whether the move in x and y writes the third axis too.
  o->transform().SetPosition({0, 0, -0.2f});
  Tweens::MoveXY(o, {4, 5}, 0.1f);
  Tweens::MoveX(w.CreateObject("x"), 3, 0.1f);
  w.RunFrames(6);
  EXPECT_EQ(o->transform().position(), (Vec3{4, 5, -0.2f}));
  SceneObject* both = w.CreateObject("both");
  // The x tween ends in frame 6 and the y tween in frame 12. Each must write just its own axis: if
  // either wrote a whole position remembered from its start, it would undo the other's work.
  Tweens::MoveX(both, 2, 0.1f);
  Tweens::MoveY(both, -3, 0.2f);
  w.RunFrames(12);
  EXPECT_EQ(both->transform().position(), (Vec3{2, -3, 0})) << "x and y tweens run together";
}

TEST(Tween, FullTurnWithRelativeRotation) {
  World w;
  SceneObject* o = w.CreateObject("o");
  // The turn has to be kept as an angle. As plain orientations, 0 and 360 degrees are the same,
  // and nothing would move.
  Tweens::RotateZ(o, 360, 1.0f).SetRelative();
  w.RunFrames(30);
  // At half a turn the angle may read as 180 or -180, so the sign is dropped.
  EXPECT_NEAR(std::fabs(o->transform().rotation().ZDegrees()), 180, 1e-2f);
  w.RunFrames(15);
  EXPECT_NEAR(o->transform().rotation().ZDegrees(), -90, 1e-2f) << "three quarters of a turn";
  w.RunFrames(15);
  EXPECT_NEAR(o->transform().rotation().ZDegrees(), 0, 1e-2f);
}

TEST(Tween, YoyoReturnsToTheStartAndRestartAndIncrementalLoop) {
  World w;
  SceneObject* yoyo = w.CreateObject("yoyo");
  SceneObject* restart = w.CreateObject("restart");
  SceneObject* incremental = w.CreateObject("incremental");
  int yoyoDone = 0, restartDone = 0;
  // The loop counts give total times of 1 s for the yoyo and 1.5 s for the other two, which is why
  // the checks come at frames 30, 45, 60 and 90.
  Tweens::Move(yoyo, {2, 0, 0}, 0.5f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++yoyoDone; });
  Tweens::Move(restart, {2, 0, 0}, 0.5f).SetLoops(3).OnComplete([&] { ++restartDone; });
  Tweens::Move(incremental, {2, 0, 0}, 0.5f).SetLoops(3, LoopType::Incremental);
  w.RunFrames(30);
  EXPECT_NEAR(yoyo->transform().position().x, 2, 1e-4f) << "at the far end after one loop";
  w.RunFrames(15);
  EXPECT_NEAR(yoyo->transform().position().x, 1, 1e-4f) << "on its way back";
  EXPECT_NEAR(restart->transform().position().x, 1, 1e-4f) << "second loop starts over";
  // Each incremental loop starts where the last one ended: 0 to 2, 2 to 4, 4 to 6. Frame 45 is
  // half way through the second, so x is 3.
  EXPECT_NEAR(incremental->transform().position().x, 3, 1e-4f) << "second loop goes on from 2";
  w.RunFrames(15);
  EXPECT_EQ(yoyo->transform().position().x, 0) << "ping-pong ends exactly where it started";
  EXPECT_EQ(yoyoDone, 1);
  EXPECT_EQ(restartDone, 0);
  w.RunFrames(30);
  EXPECT_EQ(restart->transform().position().x, 2);
  EXPECT_EQ(restartDone, 1) << "OnComplete runs once, after the last loop";
  EXPECT_EQ(incremental->transform().position().x, 6);
}

TEST(Tween, EndlessYoyoKeepsGoingUntilKilled) {
  World w;
  SceneObject* o = w.CreateObject("o");
  Tween t = Tweens::Scale(o, 2.0f, 0.25f).SetLoops(-1, LoopType::Yoyo);
  // 600 frames are 10 s, or 40 loops of 0.25 s. After an even number of yoyo loops the scale is
  // back at its start, 1.
  w.RunFrames(600);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(std::isinf(t.Duration(true)));
  EXPECT_NEAR(o->transform().localScale->x, 1, 1e-3f) << "an even number of quarter seconds";
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  // Kill leaves the value where it stands; it neither jumps to the end nor goes back to the start.
  Vec3 frozen = o->transform().localScale;
  w.RunFrames(7);
  EXPECT_EQ(o->transform().localScale, frozen);
}

TEST(Tween, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
  World w;
  SceneObject* o = w.CreateObject("o");
  Tween t = Tweens::MoveX(o, 10, 0.5f).SetDelay(0.5f);
  w.RunFrames(20);
  EXPECT_EQ(o->transform().position().x, 0);
  o->transform().SetPosition({4, 0, 0});  // moved by something else during the delay
  // The first 10 frames finish the 0.5 s delay and the next 15 are half of the move: 4 + (10 - 4)
  // * 0.5 = 7. A start value read when the tween was made would give 5.
  w.RunFrames(10 + 15);
  EXPECT_NEAR(o->transform().position().x, 7, 1e-4f) << "half way from 4, not from 0";
  w.RunFrames(15);
  EXPECT_EQ(o->transform().position().x, 10);
  EXPECT_FALSE(t.IsActive());
}

TEST(Tween, RelativeAndFrom) {
  World w;
  SceneObject* by = w.CreateObject("by");
  by->transform().SetPosition({2, 0, 0});
  Tweens::Move(by, {1, 1, 0}, 0.1f).SetRelative();
  SceneObject* grow = w.CreateObject("grow");
  // Has to be set before From is called, because the scale the object has at that moment becomes
  // the end of the tween.
  grow->transform().localScale = {0.8f, 0.8f, 1};
  Tweens::Scale(grow, 0.0f, 0.3f).From();
  EXPECT_EQ(grow->transform().localScale, (Vec3{0, 0, 0})) << "From jumps to its start at once";
  w.RunFrames(9);
  // Frame 9 is 0.15 s, half of the 0.3 s: half way from 0 up to 0.8.
  EXPECT_NEAR(grow->transform().localScale->x, 0.4f, 1e-4f);
  w.RunFrames(9);
  // Relative means the given vector is added to the start: (2, 0, 0) + (1, 1, 0) = (3, 1, 0).
  EXPECT_EQ(by->transform().position(), (Vec3{3, 1, 0}));
  EXPECT_EQ(grow->transform().localScale, (Vec3{0.8f, 0.8f, 1}));
}

TEST(Tween, ColourAndFadeDriveAColorTarget) {
  World w;
  SceneObject* o = w.CreateObject("o");
  auto* tint = o->AddComponent<Tint>();
  tint->color = {1, 0, 0, 1};
  Tweens::Fade(tint, 0, 0.5f);
  w.RunFrames(15);
  EXPECT_NEAR(tint->color.a, 0.5f, 1e-4f);
  EXPECT_EQ(tint->color.r, 1) << "a fade leaves the colour alone";
  w.RunFrames(15);
  EXPECT_EQ(tint->color, (Color{1, 0, 0, 0}));
  // Made after the fade has ended, so the two never write the same colour in one frame.
  Tweens::ColorTo(tint, {0, 1, 0, 1}, 0.2f).SetEase(Ease::OutCubic);
  w.RunFrames(12);
  EXPECT_EQ(tint->color, (Color{0, 1, 0, 1}));
}

TEST(Tween, ValueTweenReadsThroughItsGetterAndWritesThroughItsSetter) {
  World w;
  float v = 2;
  int updates = 0;
  // Getter and setter hold the variable by reference, so it must outlive the tween.
  Tweens::Value([&] { return v; }, [&](float x) { v = x; }, 12, 1.0f)
      .SetEase(Ease::OutQuad)
      .OnUpdate([&] { ++updates; });
  w.RunFrames(30);
  // OutQuad at half time is 0.75, so the value is 2 + (12 - 2) * 0.75 = 9.5.
  EXPECT_NEAR(v, 2 + 10 * 0.75f, 1e-3f);
  w.RunFrames(30);
  EXPECT_EQ(v, 12);
  // One update for each of the 60 frames, the last one included.
  EXPECT_EQ(updates, 60);
}

TEST(Tween, ATweenOnADestroyedObjectStopsSilently) {
  World w;
  SceneObject* o = w.CreateObject("o");
  auto* tint = o->AddComponent<Tint>();
  int completed = 0, updates = 0;
  // Three ways of being tied to the object: directly, through one of its components, and through
  // SetTarget. The value tween writes to a plain variable, so without SetTarget nothing would link
  // it to the object and it would run on.
  Tween move = Tweens::Move(o, {5, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
  Tween fade = Tweens::Fade(tint, 0, 1.0f).OnUpdate([&] { ++updates; });
  float bound = 0;
  Tween value =
      Tweens::Value([&] { return bound; }, [&](float x) { bound = x; }, 1, 1.0f).SetTarget(o);
  w.RunFrames(10);
  int updatesBefore = updates;
  float boundBefore = bound;
  w.Destroy(o);  // freed at the end of this frame; the tweens must never touch it again
  // Twice the length of the tweens, so a completion that still came through would be seen.
  w.RunFrames(120);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(updates, updatesBefore);
  EXPECT_EQ(bound, boundBefore);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fade.IsActive());
  EXPECT_FALSE(value.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST(Tween, ATweenOnADestroyedComponentStopsButTheObjectsOtherTweensGoOn) {
  World w;
  SceneObject* o = w.CreateObject("o");
  auto* tint = o->AddComponent<Tint>();
  Tween fade = Tweens::Fade(tint, 0, 1.0f);
  Tween move = Tweens::MoveX(o, 1, 1.0f);
  w.RunFrames(5);
  w.Destroy(tint);
  w.RunFrames(5);
  EXPECT_FALSE(fade.IsActive());
  EXPECT_TRUE(move.IsActive());
  // 65 frames in all, enough for the 1 s move to finish.
  w.RunFrames(55);
  EXPECT_EQ(o->transform().position().x, 1);
}

TEST(Tween, KillByTargetEndsEveryTweenOfThatObjectOnly) {
  World w;
  SceneObject* o = w.CreateObject("o");
  SceneObject* other = w.CreateObject("other");
  auto* tint = o->AddComponent<Tint>();
  int completed = 0;
  Tweens::Move(o, {1, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
  Tweens::Scale(o, 3.0f, 1.0f);
  Tweens::Fade(tint, 0, 1.0f);
  // A delayed call is a tween as well. Given a target, it is ended and counted along with the
  // others.
  Tweens::DelayedCall(0.5f, [&] { ++completed; }).SetTarget(o);
  Tween keep = Tweens::Move(other, {1, 0, 0}, 1.0f);
  w.RunFrames(10);
  EXPECT_EQ(Tweens::CountOf(o), 4);
  // The four are the move, the scale, the fade on the object's component and the delayed call. The
  // delayed call would have fired in frame 30, within the frames run below.
  EXPECT_EQ(Tweens::Kill(o), 4);
  Vec3 pos = o->transform().position();
  w.RunFrames(60);
  EXPECT_EQ(o->transform().position(), pos);
  EXPECT_EQ(completed, 0) << "killed tweens do not complete";
  // The tween of the other object has run 70 frames by now and was not touched.
  EXPECT_EQ(other->transform().position().x, 1);
  EXPECT_EQ(Tweens::CountOf(o), 0);
  (void)keep;
}

TEST(Tween, KillByTargetWithCompleteJumpsToTheEnds) {
  World w;
  SceneObject* o = w.CreateObject("o");
  auto* tint = o->AddComponent<Tint>();
  int completed = 0;
  Tweens::Move(o, {1, 2, 0}, 1.0f).OnComplete([&] { ++completed; });
  Tweens::Fade(tint, 0.25f, 1.0f).SetDelay(3);
  Tweens::Scale(o, 2.0f, 0.5f).SetLoops(-1, LoopType::Yoyo);
  w.RunFrames(3);
  // Called in frame 3, when the fade is still waiting out its 3 s delay and the other two have
  // barely started.
  EXPECT_EQ(Tweens::Kill(o, true), 3);
  EXPECT_EQ(o->transform().position(), (Vec3{1, 2, 0}));
  EXPECT_EQ(tint->color.a, 0.25f) << "a tween still in its delay completes too";
  // The first yoyo loop goes from 1 to 2, so ending the current loop leaves 2 rather than the
  // start value.
  EXPECT_EQ(o->transform().localScale->x, 2) << "an endless tween ends its current loop";
  EXPECT_EQ(completed, 1);
  w.RunFrames(5);
  EXPECT_EQ(completed, 1);
}

TEST(Tween, HandleControlsKillCompletePauseAndPlay) {
  World w;
  SceneObject* o = w.CreateObject("o");
  int completed = 0;
  Tween t = Tweens::MoveX(o, 6, 1.0f).OnComplete([&] { ++completed; });
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_FLOAT_EQ(t.Duration(), 1.0f);
  w.RunFrames(30);
  t.Pause();
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  float x = o->transform().position().x;
  // As many frames as the tween had left, so it would have reached 6 had the pause not held.
  w.RunFrames(30);
  EXPECT_EQ(o->transform().position().x, x);
  t.Play();
  w.RunFrames(15);
  // 30 frames before the pause and 15 after it make 0.75 s of playing time: 6 * 0.75 = 4.5.
  EXPECT_NEAR(o->transform().position().x, 4.5f, 1e-3f) << "resumes where it was paused";
  t.Complete();
  EXPECT_EQ(o->transform().position().x, 6);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t.IsActive());
  t.Complete();
  t.Kill(true);
  EXPECT_EQ(completed, 1) << "controls on an ended tween do nothing";

  Tween u = Tweens::MoveY(o, 6, 1.0f).OnComplete([&] { ++completed; });
  w.RunFrames(3);
  EXPECT_EQ(Tweens::Pause(o), 1);
  w.RunFrames(3);
  EXPECT_EQ(Tweens::Play(o), 1);
  // 3 + 56 = 59 played frames, one short of the full second; the next step is the sixtieth.
  w.RunFrames(56);
  EXPECT_TRUE(u.IsActive()) << "three paused frames do not count";
  w.Step();
  EXPECT_FALSE(u.IsActive());
  EXPECT_EQ(completed, 2);
}

TEST(Tween, HandlesNeverReachATweenThatReusedTheirSlot) {
  World w;
  SceneObject* o = w.CreateObject("o");
  Tween first = Tweens::MoveX(o, 1, 0.1f);
  // The tween needs 6 frames; two more make sure its slot is free again.
  w.RunFrames(8);
  EXPECT_FALSE(first.IsActive());
  Tween second = Tweens::MoveX(o, 5, 0.1f);
  EXPECT_EQ(second.id().slot, first.id().slot) << "the slot is reused";
  // Both calls go through the old handle, whose slot number now belongs to the second tween, so
  // the slot alone cannot be what identifies a tween.
  first.Kill();
  first.SetEase(Ease::InBack);
  EXPECT_TRUE(second.IsActive()) << "the stale handle does not reach the new tween";
  w.RunFrames(8);
  EXPECT_EQ(o->transform().position().x, 5);
  // Two tweens one after the other have needed a single slot.
  EXPECT_EQ(w.Service<TweenManager>().SlotCount(), 1u);
  Tween none;
  // An empty handle may be used like any other and does nothing.
  EXPECT_FALSE(none.IsActive());
  none.Kill();
}

TEST(Tween, StorageIsReservedOnceAndReused) {
  World w;
  Tweens::Reserve(800);
  TweenManager& m = w.Service<TweenManager>();
  EXPECT_EQ(m.SlotCount(), 800u);
  std::vector<SceneObject*> objs;
  for (int i = 0; i < 50; ++i) objs.push_back(w.CreateObject("o" + std::to_string(i)));
  for (int round = 0; round < 3; ++round) {
    for (SceneObject* o : objs)
      Tweens::MoveX(o, float(round + 1), 0.1f).SetLoops(2, LoopType::Yoyo);
    // Two loops of 0.1 s take 12 frames, so after 13 every tween of the round has ended and its
    // slot can serve the next round.
    w.RunFrames(13);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
  }
  // 150 tweens have run in three rounds, yet the storage has kept its reserved size.
  EXPECT_EQ(m.SlotCount(), 800u);
}

TEST(Tween, CallbacksMayKillAndMakeTweensWhileTweensStep) {
  World w;
  SceneObject* o = w.CreateObject("o");
  int second = 0;
  Tween a = Tweens::MoveX(o, 1, 0.1f);
  Tween b = Tweens::MoveY(o, 1, 1.0f);
  // This runs in frame 6, in the middle of the tween step, and so changes the set of tweens while
  // it is being worked through.
  a.OnComplete([&] {
    Tweens::Kill(o);  // kills itself and b
    Tweens::MoveX(o, 3, 0.1f).OnComplete([&] { ++second; });
  });
  w.RunFrames(6);
  EXPECT_FALSE(b.IsActive());
  EXPECT_EQ(Tweens::CountOf(o), 1);
  // The tween made in the callback gets its full 6 frames, counted from the frame after the one it
  // was made in, and ends in frame 12.
  w.RunFrames(6);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(o->transform().position().x, 3);
}

TEST(Tween, MoveToFollowsAMovingGoal) {
  World w;
  SceneObject* o = w.CreateObject("o");
  SceneObject* goal = w.CreateObject("goal");
  goal->transform().SetPosition({4, 0, 0});
  Tweens::MoveTo(o, goal, 0.5f).SetEase(Ease::InOutBack);
  w.RunFrames(15);
  // The goal moves when half the time is gone. An end value read once at the start would bring the
  // object to (4, 0, 0).
  goal->transform().SetPosition({4, 6, 0});
  w.RunFrames(15);
  EXPECT_EQ(o->transform().position(), (Vec3{4, 6, 0})) << "lands where the goal is now";
}

TEST(Tween, DelayedCallFiresOnceAfterItsGameTime) {
  World w;
  int calls = 0;
  Tweens::DelayedCall(1.0f, [&] { ++calls; });
  w.RunFrames(59);
  EXPECT_EQ(calls, 0);
  w.Step();
  EXPECT_EQ(calls, 1);
  w.RunFrames(120);
  EXPECT_EQ(calls, 1);
}

TEST(Tween, DelayedCallFollowsTheTimeScaleUnlessUnscaled) {
  struct Case {
    float timeScale;
    bool unscaled;
    int frame;
  };
  // At scale 2 a frame counts for 2/60 s, so 1 s passes in 30 frames; at 0.5 it takes 120.
  // Unscaled calls need 60 frames whatever the scale is, even at 0.
  for (Case c :
       {Case{2, false, 30}, Case{0.5f, false, 120}, Case{2, true, 60}, Case{0, true, 60}}) {
    SCOPED_TRACE("time scale " + std::to_string(c.timeScale) + (c.unscaled ? " unscaled" : ""));
    // A new world for each case, so that the frame count starts again and no tween is left from
    // the case before.
    World w;
    w.clock.timeScale = c.timeScale;
    int firedAt = -1;
    Tweens::DelayedCall(1.0f, [&] { firedAt = int(w.clock.frameCount); }).SetUpdate(c.unscaled);
    // More than the slowest case needs, so a call that never fires leaves firedAt at -1 and fails
    // the check.
    w.RunFrames(200);
    EXPECT_EQ(firedAt, c.frame);
  }
}

TEST(Tween, TimeScaleZeroFreezesScaledTweens) {
  World w;
  SceneObject* o = w.CreateObject("o");
  Tween t = Tweens::MoveX(o, 1, 0.5f);
  w.clock.timeScale = 0;
  w.RunFrames(100);
  EXPECT_EQ(o->transform().position().x, 0);
  EXPECT_TRUE(t.IsActive());
  w.clock.timeScale = 1;
  // Exactly the tween's own 30 frames: the 100 frozen ones added no time.
  w.RunFrames(30);
  EXPECT_EQ(o->transform().position().x, 1);
}

TEST(Tween, BadRequestsWarnAndGiveAnInactiveHandle) {
  World w;
  LogCapture log;
  Tween a = Tweens::Move(nullptr, {1, 0, 0}, 1);
  Tween b = Tweens::Fade(nullptr, 0, 1);
  Tween c = Tweens::Value(nullptr, nullptr, 1, 1);
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_FALSE(c.IsActive());
  // Settings on an inactive handle can still be chained. The count below stays at one warning for
  // each of the three requests, so these calls add none of that kind.
  a.SetEase(Ease::OutQuad).SetLoops(3).OnComplete([] {});
  EXPECT_EQ(log.Count("nothing runs"), 3);
  // Stepping afterwards shows that the refused requests left nothing behind that would break a
  // frame.
  w.RunFrames(3);
}
