// The per-World service that owns and steps every tween (Tweens.h is the game's interface).
//
// Storage: tween records live in slots that are reused; a slot is taken when a tween is made
// and given back when it ends, so a frame of running tweens allocates nothing. Handles are
// (slot, serial) pairs checked against the slot's serial, so they never dangle. Callbacks may
// make, kill and complete tweens while tweens are being stepped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gumdrop/engine/ColorTarget.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Service.h"
#include "gumdrop/engine/TweenControl.h"

namespace gumdrop::engine {

class Object;
class SceneObject;
class World;

class TweenManager : public WorldService {
 public:
  TweenManager();
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  /// After animators.
  int Order() const override { return 200; }
  void AfterTasks(World& world) override;

  /// The current World's manager, made on first use.
  static TweenManager& Get();
  /// The current World's manager when it exists.
  static TweenManager* Find();

  // --- making tweens (see Tweens.h) ---
  enum class Property : uint8_t { Position, LocalPosition, LocalScale, Rotation, LocalRotation };
  /// Only the components whose bit is set in `axes` (1 x, 2 y, 4 z) are driven.
  TweenId MakeTransform(SceneObject* obj, Property property, Vec3 to, uint8_t axes, float seconds);
  TweenId MakeFollow(SceneObject* obj, const SceneObject* goal, float seconds);
  /// `channels`: 1 r, 2 g, 4 b, 8 a.
  TweenId MakeColor(ColorTarget* target, Color to, uint8_t channels, float seconds);
  TweenId MakeValue(std::function<float()> get, std::function<void(float)> set, float to,
                    float seconds);
  TweenId MakeDelayedCall(float seconds, std::function<void()> fn);
  TweenId MakeSequence();

  // --- building sequences ---
  enum class Place : uint8_t { Append, Join, Insert };
  void AddToSequence(TweenId seq, TweenId child, Place place, float at);
  void AddInterval(TweenId seq, float seconds, bool prepend);
  void AddCallback(TweenId seq, float at, bool append, std::function<void()> fn);

  // --- one tween ---
  TweenSettings* Edit(TweenId id);
  void ApplyFrom(TweenId id);
  void SetTarget(TweenId id, const Object* target);
  void Kill(TweenId id, bool complete);
  void Complete(TweenId id);
  void Pause(TweenId id, bool paused);
  bool IsActive(TweenId id) const;
  bool IsPlaying(TweenId id) const;
  float Elapsed(TweenId id) const;
  float Duration(TweenId id, bool includeLoops) const;

  // --- by target, and all ---
  int Kill(const Object* target, bool complete);
  int Complete(const Object* target);
  int Pause(const Object* target, bool paused);
  int CountOf(const Object* target) const;
  void KillAll(bool complete);
  void Reserve(size_t count);
  int ActiveCount() const;
  /// Slots made so far (for tests that check storage is reused).
  size_t SlotCount() const { return records_.size(); }

  struct Record;

 private:
  Record* Live(TweenId id) const;  // in use and not ended
  uint32_t Acquire();
  TweenId Register(uint32_t slot);
  void Step(Record& r, float dt);
  void Render(Record& r, double t, bool fire);
  void RenderTween(Record& r, double t, bool fire);
  void RenderSequence(Record& r, double t, bool fire);
  void MoveChildren(Record& seq, double from, double to, bool fire);
  void Startup(Record& r);
  bool TargetAlive(const Record& r) const;
  bool Matches(const Record& r, uint64_t targetKey) const;
  void CompleteRecord(Record& r);
  void EndRecord(Record& r);
  void Compact();
  void FreeSlot(uint32_t slot);
  double Length(const Record& r) const;  // one loop
  double Total(const Record& r) const;   // delay and every loop; infinite for endless loops

  std::vector<std::unique_ptr<Record>> records_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;  // top-level tweens, in the order they were made
  uint64_t frame_ = 0;
  uint64_t nextSerial_ = 0;  // 0 until the first tween: then from the World's number
  bool stepping_ = false;
  bool dirty_ = false;  // something ended and waits for Compact
};

}  // namespace gumdrop::engine
