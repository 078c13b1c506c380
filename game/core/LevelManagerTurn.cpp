// LevelManager: the turn. Drag blocking, the idle hint, and the resolution pass that finds the
// groups, waits for the field to settle and judges it.
#include "core/LevelManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "ai/AI.h"
#include "blocks/AnimateItems.h"
#include "field/FieldBoard.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Collider2D.h"
#include "gumdrop/engine/EventSystem.h"
#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/Layers.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Physics2D.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/Tweens.h"
#include "gumdrop/engine/World.h"
#include "items/ColorGenerator.h"
#include "items/DestroyingPipeline.h"
#include "items/WaitWhileDestroyPipeline.h"
#include "matching/CombineManager.h"
#include "turn/WaitWhileCollect.h"
#include "turn/WaitWhileDestroying.h"
#include "turn/WaitWhileFall.h"

namespace gumdrop::core {

using engine::Settings;
using engine::Vec2;
using engine::Vec3;
using level::GameState;
using level::ItemsTypes;
using level::SquareTypes;

namespace {
constexpr float kStaleBlockSeconds = 10.0f;  // a block older than this is lifted on read
constexpr float kUnblockSeconds = 3.0f;      // lifts a block when no move was accepted
}  // namespace

// --- drag blocking ---

bool LevelManager::DragBlocked() {
  double now = gameObject()->world()->clock.time;
  if (dragBlocked && blockTime > 0 && now - blockTime >= kStaleBlockSeconds &&
      GameStatus == GameState::Playing)
    SetDragBlocked(false);  // a lost resolution never blocks play for good
  return dragBlocked;
}

void LevelManager::SetDragBlocked(bool blocked) {
  if (!blocked) {
    items::Item::usedItem.Reset();
    items::Item::usedItemSecond.Reset();
  }
  dragBlocked = blocked;
  blockTime = static_cast<float>(gameObject()->world()->clock.time);
  if (blocked) {
    StopTask(resetBlockTask);
    resetBlockTask = StartTask(ResetBlock(moveID));
  } else {
    StopTask(resetBlockTask);
    resetBlockTask = {};
  }
}

engine::Task LevelManager::ResetBlock(int forMove) {
  co_await engine::Seconds(kUnblockSeconds);
  if (moveID == forMove && dragBlocked) {
    dragBlocked = false;
    items::Item::usedItem.Reset();
    items::Item::usedItemSecond.Reset();
  }
}

// --- idle direction hint ---

engine::Task LevelManager::IdleDirectionHint() {
  field::FieldBoard* f = field();
  if (!f) co_return;
  std::vector<Vec2> directions;
  for (blocks::Square* s : f->GetSquares())
    if (std::find(directions.begin(), directions.end(), s->direction) == directions.end())
      directions.push_back(s->direction);
  if (directions.size() < 2) co_return;
  engine::Ref<field::FieldBoard> fieldRef(f);
  for (;;) {
    co_await engine::Seconds(3.0f);
    if (!fieldRef) co_return;
    if (GameStatus != GameState::Playing || findMatchesStarted) continue;
    // Groups of items by their squares' group, the group furthest along its fall first.
    std::map<int, std::vector<engine::Ref<items::Item>>> groups;
    std::map<int, int> highest;
    for (items::Item* it : fieldRef->GetItems()) {
      if (it->destroying || !it->square) continue;
      int g = it->square->squaresGroup;
      groups[g].emplace_back(it);
      auto h = highest.find(g);
      if (h == highest.end() || it->square->orderInSequence > h->second)
        highest[g] = it->square->orderInSequence;
    }
    std::vector<int> order;
    for (auto& [g, items] : groups) order.push_back(g);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return highest[a] > highest[b]; });
    for (int g : order) {
      int pending = 0;
      for (auto& r : groups[g])
        if (items::Item* it = r.get(); it && !it->destroying) {
          ++pending;
          it->DirectionAnimation([&pending] { --pending; });
        }
      co_await engine::Until([&pending] { return pending <= 0; });
    }
    co_await engine::Seconds(1.0f);
  }
}

// --- the turn ---

void LevelManager::FindMatches() {
  if (findMatchesStarted) return;  // the running pass picks the new work up through its waits
  StartTask(FindMatchesCor());
}

engine::Task LevelManager::FindMatchDelay() {
  co_await engine::Seconds(0.2f);
  if (THIS) THIS->FindMatches();
}

void LevelManager::CheckBigBlocksCleared() {
  if (field::FieldBoard* f = field())
    for (blocks::Square* sq : f->GetSquares(false))
      if (sq) sq->CheckBigBlockCleared();
}

bool LevelManager::FieldBusy() const {
  if (items::DestroyingPipeline* p = items::DestroyingPipeline::THIS; p && p->Pending() > 0)
    return true;
  field::FieldBoard* f = field();
  if (!f) return false;
  const double now = gameObject()->world()->clock.time;
  bool busy = false;
  f->ForEachItem([&](const items::Item* it) {
    if (!busy && it->gameObject()->activeInHierarchy() &&
        (it->falling || it->needFall || it->destroying || it->destroyNext || it->settleUntil > now))
      busy = true;
  });
  return busy;
}

LevelManager::FieldLook LevelManager::LookAtField() const {
  FieldLook look;
  if (level::LevelState::THIS.get() != this) {
    // The waits look at the field of the scene's controller, which is another one.
    look.busy = FieldBusy();
    look.destroying = !turn::WaitWhileDestroying::NothingToWaitFor();
    look.falling = !turn::WaitWhileFall::NothingToWaitFor();
    return look;
  }
  if (field::FieldBoard* f = field()) {
    const double now = gameObject()->world()->clock.time;
    f->ForEachItem([&](const items::Item* it) {
      if (!it->gameObject()->activeInHierarchy()) return;
      look.destroying = look.destroying || it->destroying;
      look.falling = look.falling || it->falling;
      look.busy = look.busy || it->falling || it->needFall || it->destroying || it->destroyNext ||
                  it->settleUntil > now;
    });
  }
  if (items::DestroyingPipeline* p = items::DestroyingPipeline::THIS; p && p->Pending() > 0)
    look.busy = true;
  return look;
}

engine::Task LevelManager::FindMatchesCor() {
  ++passesStarted;
  OnMove.Raise();
  findMatchesStarted = true;
  thrivingBlockDestroyed = false;
  combo = 0;  // groups counted during the swap do not count
  if (ai::AI::THIS) ai::AI::THIS->allowShowTip = false;  // no hint while the move resolves
  field::FieldBoard* f = field();
  // A hint's pulse still playing (or just asked for) on a candy stops as the move begins.
  if (f)
    for (items::Item* it : f->GetItems(false, {}, true)) StopHintPulse(*it);
  destLoopIterations = 1;

  std::vector<items::Item*> marked;
  if (f)
    for (items::Item* it : f->GetItems(false, {}, true))
      if (it->destroyNext) marked.push_back(it);
  if (!marked.empty()) {
    items::WaitWhileDestroyPipeline bunch(marked, level::Delays{});
    co_await bunch;
  }
  // Destruction, then falling and refilling, then the goals' pictures. Landing items find and
  // destroy new groups meanwhile, so the same waits run again until the field is still: a
  // cascade is one turn, counted and judged once.
  // The waits are made afresh every frame; their item lists keep one room for the pass. A wait
  // that would end at its first look is not made at all. `look` is what the field showed at the
  // last look while nothing has run since (a wait that ends at once lets nothing run).
  std::vector<engine::Ref<items::Item>> destroyingList, fallList;
  std::optional<FieldLook> look;
  int quietFrames = 0;
  while (quietFrames < 2) {
    if (!look) look = LookAtField();
    if (look->destroying) {
      turn::WaitWhileDestroying destroying(destroyingList);
      co_await destroying;
      look.reset();
    }
    if (StopFall()) {
      co_await engine::While([this] { return StopFall(); });
      look.reset();
    }
    if (!look) look = LookAtField();
    if (look->falling) {
      turn::WaitWhileFall fall(fallList);
      co_await fall;
    }
    {
      turn::WaitWhileCollect collect;
      co_await collect;
    }
    // One frame lets the items' own step start the falls into gaps opened this frame.
    co_await engine::NextFrame{};
    look = LookAtField();
    quietFrames = look->busy ? 0 : quietFrames + 1;
  }

  // With no goal picture in flight, every goal counts again what the fields show now.
  std::erase_if(animateItems, [](const engine::Ref<blocks::AnimateItems>& r) { return !r; });
  if (animateItems.empty() && levelData)
    for (const auto& goal : levelData->TargetCounters)
      if (goal) goal->GetCountForSquares(false);
  CheckBigBlocksCleared();
  if (combo > 2 && GameStatus == GameState::Playing) {
    if (!gratzWords.empty()) {
      const int i = engine::Random::Shared().Range(0, static_cast<int>(gratzWords.size()));
      if (engine::SceneObject* word = gratzWords[static_cast<size_t>(i)].get())
        word->SetActive(true);
    }
    combo = 0;
    OnCombo.Raise();
  }
  SetDragBlocked(false);
  findMatchesStarted = false;
  if (GameStatus != GameState::Playing) co_return;
  if (ai::AI::THIS) ai::AI::THIS->StartTask(ai::AI::THIS->CheckPossibleCombines());
  if (GameStatus != GameState::Playing) co_return;
  if (!animateItems.empty())
    co_await engine::While([this] {
      std::erase_if(animateItems, [](const engine::Ref<blocks::AnimateItems>& r) { return !r; });
      return !animateItems.empty() || checkTarget;
    });
  OnTurnEnd.Raise();
  if (THIS) THIS->CheckWinLose();
}

void LevelManager::StopHintPulse(items::Item& item) {
  engine::Animator* a = item.anim.get();
  if (!a) return;
  a->ResetTrigger("tip");
  if (!a->IsInState("Tip")) return;
  a->Play("Idle");
  // The pulse's clip scaled the candy's picture; back to its resting size.
  if (engine::SceneObject* sprite = item.gameObject()->Find("Sprite"))
    sprite->transform().localScale = {1, 1, 1};
}

void LevelManager::NoMatches() {
  field::FieldBoard* f = field();
  if (f && !f->fieldData.noRegenLevel) {
    StartTask(NoMatchesCor());
  } else if (GameStatus == GameState::Playing) {
    noTip = true;
    CheckWinLose();
    // A field that hands play on to the next one when it has no move, but is the last: with
    // no field to go to, it would stand still for good, so it is reshuffled after all.
    if (GameStatus == GameState::Playing && f && f->fieldData.switchSublevelNoMatch &&
        currentSubLevel >= GetLastSubLevel()) {
      noTip = false;
      StartTask(NoMatchesCor());
    }
  }
}

engine::Task LevelManager::NoMatchesCor() {
  if (GameStatus != GameState::Playing) co_return;
  SetDragBlocked(true);
  ++noMatchSounds;
  if (engine::SceneObject* notice = NoMoreMatches.get()) notice->SetActive(true);
  SetGameStatus(GameState::RegenLevel);
  co_await engine::Seconds(1.0f);
  ReGenLevel();
}

void LevelManager::ReGenLevel() {
  SetDragBlocked(true);
  StartTask(RegenMatches(false));
  OnLevelLoaded.Raise();
}

engine::Task LevelManager::RegenMatches(bool fallingOnly) {
  if (GameStatus == GameState::RegenLevel) co_await engine::Seconds(0.5f);
  field::FieldBoard* f = field();
  if (!f) co_return;
  engine::Ref<field::FieldBoard> fieldRef(f);
  if (fallingOnly)
    onlyFalling = true;
  else
    f->RegenItems(false);
  for (items::Item* it : f->GetItems(false, {}, true)) it->HideSprites(true);
  co_await engine::FixedStep{};
  for (int round = 0;; ++round) {
    {
      turn::WaitWhileFall fall;
      co_await fall;
    }
    if (!fieldRef) co_return;
    std::vector<std::vector<items::Item*>> combs =
        GetCombineManager().GetCombinedItems(*fieldRef, false);
    if (std::shared_ptr<matching::Combine> marmalade = ai::AI::GetMarmaladeCombines(*fieldRef))
      combs.push_back(marmalade->Items());
    for (auto& group : combs) std::erase(group, nullptr);
    std::erase_if(combs, [](const std::vector<items::Item*>& g) { return g.empty(); });
    co_await engine::EndOfFrame{};
    if (!fieldRef) co_return;
    for (auto& group : combs)
      for (items::Item* it : group) it->GenColor(_colorGenerator.get());
    if (combs.empty()) break;
    if (round >= field::FieldBoard::kMaxDeleteMatchesRounds) {
      engine::Log::Warning("LevelManager",
                           "the reshuffle did not get rid of every group; play goes on");
      break;
    }
  }
  SetPreBoosts();
  if (!fallingOnly) SetDragBlocked(false);
  onlyFalling = false;
  if (GameStatus == GameState::RegenLevel) SetGameStatus(GameState::Playing);
  co_await engine::EndOfFrame{};
  if (!fieldRef) co_return;
  for (items::Item* it : fieldRef->GetItems(false, {}, true)) {
    engine::Transform& t = it->transform();
    const Vec3 scale = t.localScale;
    t.localScale = {0, 0, 0};
    engine::Tweens::Scale(it->gameObject(), scale, 0.3f);
    it->HideSprites(false);
  }
}

void LevelManager::DestroyItems(bool withoutEffects) {
  field::FieldBoard* f = field();
  if (!f) return;
  for (items::Item* it : f->GetItems(false, {}, true)) {
    if (it->currentType != ItemsTypes::NONE) continue;
    if (withoutEffects) {
      if (engine::Animator* a = it->anim.get()) a->SetTrigger("disappear");
    } else {
      it->DestroyItem(false, true, nullptr, false);
    }
  }
}

}  // namespace gumdrop::core
