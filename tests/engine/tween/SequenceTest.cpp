/*
 * Runs sequences in a small world at 60 frames a second and checks where their parts leave the
 * objects and in which frame their callbacks fire. A test builds a sequence, steps the world to a
 * chosen frame and compares positions there, so the frame numbers follow directly from the
 * durations: 0.5 s is 30 frames. Several tests record callbacks in a Journal, which shows order
 * and timing in one comparison. Parts have to be added before the world first steps the sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Tweens.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;

namespace {
using Journal = std::vector<std::string>;

// Appends "<what>@<frame>" so a test can check both order and timing.
std::function<void()> Note(Journal& j, World& w, std::string what) {
  // The journal and the world are held by reference and must outlive the tween, while the label is
  // copied. The frame number is read when the callback fires, not when it is made.
  return [&j, &w, what] { j.push_back(what + "@" + std::to_string(w.clock.frameCount)); };
}
}  // namespace

TEST(Sequence, AppendedPartsRunInOrderAndChainTheirStartValues) {
  World w;
  SceneObject* o = w.CreateObject("o");
  Journal j;
  Sequence s = Tweens::Sequence();
  s.Append(Tweens::MoveX(o, 2, 0.5f).OnComplete(Note(j, w, "first")))
      .Append(Tweens::MoveX(o, 6, 0.5f).OnComplete(Note(j, w, "second")))
      .AppendCallback(Note(j, w, "call"))
      .OnComplete(Note(j, w, "done"));
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  w.RunFrames(15);
  EXPECT_NEAR(o->transform().position().x, 1, 1e-4f) << "the second part waits for the first";
  // Frame 45 is 0.25 s into the second part: 2 + (6 - 2) * 0.5 = 4. Had that part read its start
  // value when it was made, it would run from 0 and give 3.
  w.RunFrames(30);
  EXPECT_NEAR(o->transform().position().x, 4, 1e-4f)
      << "the second part starts where the first ended";
  w.RunFrames(30);
  EXPECT_EQ(o->transform().position().x, 6);
  // Three entries share frame 60, so their order matters: the part completes, then the callback
  // appended after it runs, then the sequence itself completes.
  EXPECT_EQ(j, (Journal{"first@30", "second@60", "call@60", "done@60"}));
  EXPECT_FALSE(s.IsActive());
}

TEST(Sequence, JoinRunsInParallelAndInsertPlacesAtATime) {
  World w;
  SceneObject* o = w.CreateObject("o");
  SceneObject* p = w.CreateObject("p");
  Journal j;
  // Join starts the scale together with the move at 0 s. Insert takes a time from the start of the
  // sequence, so that part runs from 0.25 s to 0.75 s and ends in frame 45, while the callback at
  // 0.1 s falls in frame 6.
  Tweens::Sequence()
      .Append(Tweens::MoveX(o, 3, 0.5f).OnComplete(Note(j, w, "move")))
      .Join(Tweens::Scale(o, 2.0f, 0.5f).OnComplete(Note(j, w, "scale")))
      .Insert(0.25f, Tweens::MoveY(p, 1, 0.5f).OnComplete(Note(j, w, "inserted")))
      .InsertCallback(0.1f, Note(j, w, "at 0.1"));
  w.RunFrames(15);
  EXPECT_NEAR(o->transform().position().x, 1.5f, 1e-4f);
  EXPECT_NEAR(o->transform().localScale->x, 1.5f, 1e-4f) << "joined parts move together";
  EXPECT_NEAR(p->transform().position().y, 0, 1e-6f) << "the inserted part starts at 0.25 s";
  w.RunFrames(30);
  EXPECT_EQ(j, (Journal{"at 0.1@6", "move@30", "scale@30", "inserted@45"}));
  EXPECT_EQ(p->transform().position().y, 1);
}

TEST(Sequence, IntervalsShiftTheParts) {
  World w;
  SceneObject* o = w.CreateObject("o");
  Journal j;
  Sequence s = Tweens::Sequence();
  // The prepended pause pushes back everything already added: the move runs from 0.25 s to 0.5 s,
  // the appended pause lasts until 1.0 s, and the callback lands in frame 60.
  s.Append(Tweens::MoveX(o, 1, 0.25f))
      .AppendInterval(0.5f)
      .AppendCallback(Note(j, w, "after pause"))
      .PrependInterval(0.25f)
      .OnComplete(Note(j, w, "done"));
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  // One frame short of the 0.25 s pause, so the move has not begun.
  w.RunFrames(14);
  EXPECT_EQ(o->transform().position().x, 0) << "nothing moves during the prepended pause";
  w.RunFrames(16);
  EXPECT_EQ(o->transform().position().x, 1);
  w.RunFrames(30);
  EXPECT_EQ(j, (Journal{"after pause@60", "done@60"}));
}

TEST(Sequence, RestartLoopsRewindToTheStartAndFireCallbacksEachLoop) {
  World w;
  SceneObject* o = w.CreateObject("o");
  int calls = 0, done = 0;
  Tweens::Sequence()
      .Append(Tweens::MoveX(o, 2, 0.5f))
      .Append(Tweens::MoveY(o, 2, 0.5f))
      .AppendCallback([&] { ++calls; })
      .SetLoops(2)
      .OnComplete([&] { ++done; });
  w.RunFrames(60);
  EXPECT_EQ(calls, 1);
  // Frame 75 is 0.25 s into the second loop. Here x is half way through its move again, and y has
  // to be back at 0 although it ended the first loop at 2.
  w.RunFrames(15);
  EXPECT_NEAR(o->transform().position().x, 1, 1e-4f) << "second loop replays the first part";
  EXPECT_NEAR(o->transform().position().y, 0, 1e-4f) << "second part rewound to its start";
  w.RunFrames(45);
  EXPECT_EQ(o->transform().position(), (Vec3{2, 2, 0}));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(done, 1);
}

TEST(Sequence, YoyoLoopsPlayBackwardsToTheStart) {
  World w;
  SceneObject* o = w.CreateObject("o");
  Journal j;
  // One loop lasts 1 s. The callback sits at 0.25 s, inside the first part, so it does not delay
  // the part appended after it.
  Tweens::Sequence()
      .Append(Tweens::MoveX(o, 2, 0.5f))
      .InsertCallback(0.25f, Note(j, w, "quarter"))
      .Append(Tweens::MoveY(o, 2, 0.5f))
      .SetLoops(2, LoopType::Yoyo);
  w.RunFrames(60);
  EXPECT_NEAR(o->transform().position().x, 2, 1e-4f);
  EXPECT_NEAR(o->transform().position().y, 2, 1e-4f);
  // Frame 90 is 1.5 s, half way through the backward loop: y has been undone and x is about to
  // follow.
  w.RunFrames(30);
  EXPECT_NEAR(o->transform().position().x, 2, 1e-4f) << "the last part unwinds first";
  EXPECT_NEAR(o->transform().position().y, 0, 1e-4f);
  w.RunFrames(30);
  EXPECT_EQ(o->transform().position(), (Vec3{0, 0, 0}));
  // Going back, the 0.25 s mark is reached at 2 - 0.25 = 1.75 s, which is frame 105.
  EXPECT_EQ(j, (Journal{"quarter@15", "quarter@105"})) << "the call fires at each crossing";
}

TEST(Sequence, SequencesNest) {
  World w;
  SceneObject* o = w.CreateObject("o");
  Sequence inner = Tweens::Sequence();
  inner.Append(Tweens::MoveX(o, 1, 0.25f)).Append(Tweens::MoveX(o, 2, 0.25f));
  int done = 0;
  // The inner sequence lasts 0.5 s and takes up 0.5 s to 1.0 s of the outer one, so y moves from
  // 1.0 s to 1.5 s and everything ends in frame 90.
  Tweens::Sequence()
      .AppendInterval(0.5f)
      .Append(inner)
      .Append(Tweens::MoveY(o, 1, 0.5f))
      .OnComplete([&] { ++done; });
  w.RunFrames(45);
  EXPECT_NEAR(o->transform().position().x, 1, 1e-4f);
  w.RunFrames(15);
  EXPECT_EQ(o->transform().position().x, 2);
  w.RunFrames(30);
  EXPECT_EQ(o->transform().position(), (Vec3{2, 1, 0}));
  EXPECT_EQ(done, 1);
}

TEST(Sequence, KillingTheTargetOfAPartEndsTheSequenceAndDestroyedPartsAreSkipped) {
  World w;
  SceneObject* o = w.CreateObject("o");
  SceneObject* gone = w.CreateObject("gone");
  int calls = 0;
  Sequence s = Tweens::Sequence();
  s.Append(Tweens::MoveX(gone, 1, 0.25f)).Append(Tweens::MoveX(o, 1, 0.25f)).AppendCallback([&] {
    ++calls;
  });
  w.RunFrames(5);
  // Destroyed in frame 5, while its own part, which lasts 15 frames, is still running.
  w.Destroy(gone);
  w.RunFrames(30);
  EXPECT_EQ(o->transform().position().x, 1) << "the rest of the sequence goes on";
  EXPECT_EQ(calls, 1);

  Sequence t = Tweens::Sequence();
  t.Append(Tweens::MoveY(o, 1, 0.5f)).AppendCallback([&] { ++calls; });
  w.RunFrames(5);
  // The first sequence has ended by now, so the count is the one sequence still alive; the tween
  // inside it is not counted separately.
  EXPECT_EQ(Tweens::Kill(o), 1) << "a sequence holding a tween of the object";
  EXPECT_FALSE(t.IsActive());
  w.RunFrames(60);
  EXPECT_EQ(calls, 1);
}

TEST(Sequence, APlayingSequenceOrABusyTweenCannotBeAdded) {
  World w;
  LogCapture log;
  SceneObject* o = w.CreateObject("o");
  Tween running = Tweens::MoveX(o, 1, 1.0f);
  Sequence s = Tweens::Sequence();
  s.AppendInterval(1.0f);
  // This step sets the sequence going; from here on it takes no more parts.
  w.Step();
  s.Append(Tweens::MoveY(o, 1, 0.5f));
  EXPECT_EQ(log.Count("already playing"), 1);
  Sequence fresh = Tweens::Sequence();
  fresh.Append(running);
  // A sequence cannot be made a part of itself either.
  fresh.Append(fresh.AsTween());
  EXPECT_EQ(log.Count("already playing or in a sequence"), 2);
  EXPECT_TRUE(running.IsActive()) << "a refused tween goes on by itself";
  w.RunFrames(60);
  EXPECT_EQ(o->transform().position(), (Vec3{1, 1, 0})) << "the refused part played alone";
}

TEST(Sequence, KillingAPartDirectlyIsRefusedAndKillingTheSequenceEndsItsParts) {
  World w;
  LogCapture log;
  SceneObject* o = w.CreateObject("o");
  Tween part = Tweens::MoveX(o, 1, 0.5f);
  Sequence s = Tweens::Sequence();
  s.Append(part);
  part.Kill();
  EXPECT_EQ(log.Count("kill the sequence"), 1);
  EXPECT_TRUE(part.IsActive());
  // The part never got a frame. Its x staying at 0 over the next 40 frames shows that it was not
  // set free to run alone.
  s.Kill();
  EXPECT_FALSE(part.IsActive());
  w.RunFrames(40);
  EXPECT_EQ(o->transform().position().x, 0);
}

TEST(Sequence, CompletingASequenceRunsEveryPartAndCallback) {
  World w;
  SceneObject* o = w.CreateObject("o");
  Journal j;
  Sequence s = Tweens::Sequence();
  s.Append(Tweens::MoveX(o, 1, 0.5f))
      .AppendCallback(Note(j, w, "call"))
      .Append(Tweens::MoveY(o, 1, 0.5f))
      .OnComplete(Note(j, w, "done"));
  w.RunFrames(3);
  // Called in frame 3, long before either part would end. Both callbacks run inside this call,
  // which is why they carry frame 3, and the second part is carried to its end although it had not
  // started.
  s.Complete();
  EXPECT_EQ(o->transform().position(), (Vec3{1, 1, 0}));
  EXPECT_EQ(j, (Journal{"call@3", "done@3"}));
}
