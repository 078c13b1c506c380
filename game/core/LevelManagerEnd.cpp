// LevelManager: the end of a level. Judging after every turn and timer second (CheckWinLose),
// the end-of-level bonus (trails from the moves counter turn candies into striped ones, which
// then go off; a tap skips it for a score bonus), saving stars, best score and the level
// reached, and the goals' connection to the field while a level is played.
#include <algorithm>
#include <cstdio>

#include "blocks/SquareGoalReports.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "field/FieldGoals.h"
#include "gui/Menu.h"
#include "gui/MenuReference.h"
#include "gui/TargetGUI.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/UIElement.h"
#include "gumdrop/engine/World.h"
#include "items/DestroyingPipeline.h"
#include "items/Item.h"
#include "items/itemTimeBomb.h"
#include "level/CrosssceneData.h"
#include "level/GoalReports.h"
#include "purse/InitScript.h"
#include "system/DebugSettings.h"
#include "targets/Target.h"
#include "targets/TargetCounter.h"

namespace gumdrop::core {

using engine::Settings;
using level::GameState;
using level::ItemsTypes;

namespace {
constexpr float kTrailSpeed = 12.0f;  // world units per second
constexpr int kMaxBonusMoves = 5;

// A panel entry that shows `picture` and has a place on the screen.
bool Shows(const gui::TargetGUI& entry, const engine::Sprite* picture) {
  const engine::SceneObject* obj = entry.gameObject();
  const auto* image = obj->GetComponent<engine::SpriteRenderer>();
  return image && image->enabled() && image->sprite == picture &&
         obj->GetComponent<engine::UIElement>();
}

// The live panel entry that shows `picture`: of several, the oldest as the World lists its
// components (as FindObjectsOfType does); null when none does.
gui::TargetGUI* PanelEntryShowing(const engine::World& world, const engine::Sprite* picture) {
  gui::TargetGUI* found = nullptr;
  for (const engine::Ref<gui::TargetGUI>& ref : gui::TargetGUI::Woken()) {
    gui::TargetGUI* entry = ref.get();
    if (!entry || !entry->isActiveAndEnabled() || !Shows(*entry, picture)) continue;
    if (found) {
      // Two show it (the start menu's panel and the level screen's, say): the order they woke
      // in need not be the order they were made in, which decides.
      for (gui::TargetGUI* e : world.FindObjectsOfType<gui::TargetGUI>(false))
        if (Shows(*e, picture)) return e;
      return nullptr;
    }
    found = entry;
  }
  return found;
}

// engine::Camera::main, remembered: the first live camera tagged "MainCamera" in the order the
// World made them (else the first live camera). A camera made later comes after the remembered
// one, so that one stays the answer while it is live and tagged and none of the cameras made
// before it has become live and tagged; otherwise the World is searched again.
class MainCameraMemo {
 public:
  engine::Camera* Get(const engine::World& world) {
    if (engine::Camera* cam = camera_.get(); cam && Tagged(*cam) && !AnEarlierOneIsTagged())
      return cam;
    camera_ = engine::Ref<engine::Camera>();
    earlier_.clear();
    engine::Camera* cam = engine::Camera::main(world);
    if (!cam || !Tagged(*cam)) return cam;  // an untagged answer is not remembered
    camera_ = engine::Ref<engine::Camera>(cam);
    for (engine::Camera* c : world.FindObjectsOfType<engine::Camera>(true)) {
      if (c == cam) break;
      earlier_.emplace_back(c);
    }
    return cam;
  }

 private:
  static bool Tagged(const engine::Camera& c) {
    return c.isActiveAndEnabled() && c.gameObject()->tag == "MainCamera";
  }
  bool AnEarlierOneIsTagged() const {
    for (const engine::Ref<engine::Camera>& r : earlier_)
      if (const engine::Camera* c = r.get(); c && Tagged(*c)) return true;
    return false;
  }

  engine::Ref<engine::Camera> camera_;
  std::vector<engine::Ref<engine::Camera>> earlier_;  // every camera made before it, live or not
};

targets::Target* Goals() {
  level::LevelState* lm = level::LevelState::THIS;
  return lm && lm->levelData ? lm->levelData->GetTargetObject() : nullptr;
}
}  // namespace

std::string LevelManager::StarsKey(int level) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Level.%03d.StarsCount", level);
  return buf;
}

std::string LevelManager::ScoreKey(int level) {
  return "Score" + std::to_string(level);
}

// --- goals and the field ---

void LevelManager::ConnectGoals() {
  engine::World& world = *gameObject()->world();
  engine::Ref<LevelManager> self(this);
  fieldGoals_ = std::make_unique<field::FieldGoals>(
      world,
      [self] {
        std::vector<field::FieldBoard*> out;
        if (LevelManager* lm = self.get())
          for (const auto& f : lm->fieldBoards)
            if (f) out.push_back(f.get());
        return out;
      },
      [self]() -> field::FieldBoard* {
        LevelManager* lm = self.get();
        return lm ? lm->field() : nullptr;
      });
  // A counted picture flies to the panel entry that shows it, on the level screen. Every
  // counted picture asks, so neither the entries nor the camera are searched for in the whole
  // World each time.
  fieldGoals_->iconPosition =
      [&world, cameras = MainCameraMemo{}](
          const engine::Sprite* picture) mutable -> std::optional<engine::Vec3> {
    if (!picture) return std::nullopt;
    gui::TargetGUI* entry = PanelEntryShowing(world, picture);
    if (!entry) return std::nullopt;
    engine::Camera* cam = cameras.Get(world);
    if (!cam) return std::nullopt;
    const engine::Rect r = entry->gameObject()->GetComponent<engine::UIElement>()->GetScreenRect();
    engine::Vec3 at = cam->ScreenToWorldPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0});
    at.z = 0;
    return at;
  };
  targets::FieldGoalCounter::SetCurrent(fieldGoals_.get());
  auto squares = [](const std::vector<blocks::Square*>& s) {
    if (targets::Target* goals = Goals()) goals->CheckSquares(s);
  };
  level::GoalReports::CheckSquares = squares;
  blocks::SquareGoalReports::CheckSquare = squares;
  items::DestroyingPipeline::checkSquares = squares;
  blocks::SquareGoalReports::CheckClearTarget = [](level::IGoalCounter& c, blocks::Square* cell) {
    c.CheckTarget(std::vector<blocks::Square*>{cell}, false);
  };
  level::GoalReports::CheckBottom = [] {
    level::LevelState* lm = level::LevelState::THIS;
    if (!lm || !lm->levelData) return;
    for (level::IGoalCounter* c :
         lm->levelData->GetTargetsByAction(level::CollectingTypes::ReachBottom))
      if (c) c->CheckBottom();
  };
}

void LevelManager::DisconnectGoals() {
  if (targets::FieldGoalCounter::Current() == fieldGoals_.get())
    targets::FieldGoalCounter::SetCurrent(nullptr);
  fieldGoals_.reset();
  level::GoalReports::CheckSquares = nullptr;
  level::GoalReports::CheckBottom = nullptr;
  blocks::SquareGoalReports::CheckSquare = nullptr;
  blocks::SquareGoalReports::CheckClearTarget = nullptr;
  items::DestroyingPipeline::checkSquares = nullptr;
}

// --- judging ---

void LevelManager::CheckWinLose() {
  if (!levelData || GameStatus != GameState::Playing) return;
  bool ended = false;
  bool won = false;
  if (levelData->limit <= 0) {
    levelData->limit = 0;
    // Goals met exactly as the limit runs out still win: the win test comes first.
    won = levelData->IsTotalTargetReached();
    ended = true;
    SetGameStatus(won ? GameState::PreWinAnimations : GameState::PreFailed);
  } else if (levelData->IsTotalTargetReached() && !levelData->WaitForMoveOut()) {
    won = ended = true;
    SetGameStatus(GameState::PreWinAnimations);
  } else {
    // The next field, when this one is done (or has no move left and may be left that way).
    // The last field has no next one: its goals are judged with the whole level's.
    const bool fieldsLeft = currentSubLevel < GetLastSubLevel();
    const level::FieldData* fd = levelData->GetField();
    if (fieldsLeft && levelData->IsTargetReachedSublevel()) {
      SetGameStatus(GameState::ChangeSubLevel);
    } else if (fieldsLeft && noTip && fd && fd->switchSublevelNoMatch) {
      noTip = false;
      SetGameStatus(GameState::ChangeSubLevel);
    }
    // Then, on its own: a bomb at 0 fails the level even with moves left.
    const std::vector<items::itemTimeBomb*> bombs = items::itemTimeBomb::Active();
    if (std::any_of(bombs.begin(), bombs.end(),
                    [](const items::itemTimeBomb* b) { return b && b->timer <= 0; })) {
      ended = true;
      SetGameStatus(GameState::BombFailed);
    }
  }
  if (ended && DebugSettings && DebugSettings->AI) {
    engine::Log::Info("AI", std::string(won ? "win " : "lose ") + " score " +
                                std::to_string(Score.get()) + " stars " + std::to_string(stars) +
                                " moves/time rest " + std::to_string(levelData->limit));
    RestartLevel();
  }
}

// --- the end-of-level bonus ---

engine::Task LevelManager::PreWinAnimationsCor() {
  engine::World& world = *gameObject()->world();
  // What is won is kept at once: a game killed during the bonus loses nothing but the bonus.
  SaveProgress();
  if (engine::SceneObject* root = world.Find("CanvasGlobal"))
    tapToSkip = world.CreateObject("TapToSkip", root);
  purse::InitScript* wallet = purse::InitScript::Instance;
  if (wallet && !wallet->losingLifeEveryGame && purse::InitScript::GetLife() < wallet->CapOfLife)
    wallet->AddLife(1);
  if (CompleteWord) CompleteWord->SetActive(true);
  const int bonusMoves = std::clamp(levelData ? levelData->limit : 0, 0, kMaxBonusMoves);
  if (!skipWin) co_await PreWinLoop(bonusMoves);
  if (skipWin) {
    // Skipped: the moves left are paid as points instead.
    const int r = engine::Random::Shared().Range(500, 3000);
    const int colors = levelData ? levelData->colorLimit : 0;
    if (colors != 0) Score += bonusMoves * r / colors;
    CheckStars();
    skipWin = false;
    if (tapToSkip) world.Destroy(tapToSkip.get());
  }
  if (tapToSkip) world.Destroy(tapToSkip.get());
  SaveProgress();
  level::CrosssceneData::win = true;
  SetGameStatus(GameState::Win);
}

engine::Task LevelManager::PreWinLoop(int limit) {
  engine::World& world = *gameObject()->world();
  field::FieldBoard* f = field();
  const bool timed = levelData && levelData->limitType == level::LIMIT::TIME;
  std::vector<items::Item*> targets =
      f ? f->GetRandomItems(timed ? kMaxBonusMoves : limit) : std::vector<items::Item*>{};
  trails_.clear();
  engine::Ref<LevelManager> self(this);
  for (items::Item* target : targets) {
    if (!target) continue;
    engine::SceneObject* trail = world.CreateObject("WinTrail");
    trail->transform().SetPosition(movesTransform ? movesTransform->transform().position()
                                                  : gameObject()->transform().position());
    trails_.emplace_back(trail);
    StartTask(FlyTrail(trail, target, [self, timed](items::Item* arrived) {
      LevelManager* lm = self.get();
      if (!lm) return;
      if (!timed && lm->levelData) lm->levelData->limit -= 1;
      if (arrived && arrived->gameObject()->activeInHierarchy()) {
        arrived->SetNextType(
            static_cast<ItemsTypes>(engine::Random::Shared().Range(4, 6)));  // a striped kind
        arrived->ChangeType(nullptr, true, true);
      }
    }));
    if (skipWin) co_return;
    co_await engine::Seconds(0.3f);
  }
  if (!trails_.empty()) {
    if (skipWin) co_return;
    co_await engine::While([this] {
      return std::any_of(trails_.begin(), trails_.end(), [](const auto& t) { return bool(t); });
    });
  }
  if (levelData) levelData->limit = 0;
  // The bonus items left on the field go off one after the other.
  for (int guard = 0; guard < 1000; ++guard) {
    field::FieldBoard* here = field();
    std::vector<items::Item*> extra = here ? here->GetAllExtaItems() : std::vector<items::Item*>{};
    if (!extra.empty() && GameStatus != GameState::Win) {
      items::Item* first = extra.front();
      if (first->currentType != ItemsTypes::MULTICOLOR) {
        first->DestroyItem(false, true, nullptr, false);
      } else {
        std::vector<items::Item*> any = here->GetRandomItems(1);
        first->Check(first, any.empty() ? nullptr : any.front());
      }
      dragBlocked = true;
      if (skipWin) co_return;
      co_await engine::Seconds(0.1f);
      FindMatches();
      continue;
    }
    if (skipWin) co_return;
    co_await engine::While([this] { return findMatchesStarted; });
    here = field();
    if (here && !here->GetAllExtaItems().empty()) continue;
    FindMatches();
    break;
  }
  while (dragBlocked) co_await engine::FixedStep{};
  if (skipWin) co_return;
  co_await engine::Seconds(1.0f);
  gui::MenuReference::Show("PreCompleteBanner");
  co_await engine::Seconds(3.0f);
  if (engine::SceneObject* banner =
          gui::MenuReference::THIS ? gui::MenuReference::THIS->Get("PreCompleteBanner") : nullptr)
    banner->SetActive(false);
}

engine::Task LevelManager::FlyTrail(engine::Ref<engine::SceneObject> trail,
                                    engine::Ref<items::Item> target,
                                    std::function<void(items::Item*)> arrived) {
  engine::World& world = *gameObject()->world();
  while (trail && target) {
    engine::Vec3 at = trail->transform().position();
    engine::Vec3 to = target->transform().position();
    engine::Vec2 d{to.x - at.x, to.y - at.y};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    const float step = kTrailSpeed * world.clock.deltaTime;
    if (len <= step) break;
    trail->transform().SetPosition({at.x + d.x / len * step, at.y + d.y / len * step, at.z});
    co_await engine::NextFrame{};
  }
  if (arrived) arrived(target.get());
  if (trail) world.Destroy(trail.get());
}

// --- progress ---

void LevelManager::SaveProgress() {
  // Only ever raised: a replay with fewer stars or points keeps the best.
  const std::string starsKey = StarsKey(currentLevel);
  if (Settings::GetInt(starsKey, 0) < stars) Settings::SetInt(starsKey, stars);
  const std::string scoreKey = ScoreKey(currentLevel);
  if (Settings::GetInt(scoreKey, 0) < Score.get()) Settings::SetInt(scoreKey, Score.get());
  if (currentLevel >= Settings::GetInt("ReachedLevel", 0))
    Settings::SetInt("ReachedLevel", currentLevel + 1);
  Settings::SaveOrWarn("the stars and score of a won level");
  engine::Log::Debug("Level", "Level " + std::to_string(currentLevel) + " score " +
                                  std::to_string(Score.get()) + " stars " + std::to_string(stars));
}

// --- the continue offer ---

namespace {
constexpr const char* kFailedBanner = "bannerFailed";
// Longest a bomb's failure burst takes (it swells, shakes for a second, bursts and its wave
// spreads for a second); a burst not over by then is taken as over.
constexpr float kBombBurstTimeout = 8.0f;

bool OfferShowing(GameState s) {
  return s == GameState::PreFailed || s == GameState::BombFailed;
}
}  // namespace

void LevelManager::AfterFailedBanner(std::function<void()> action) {
  float remaining = 0;
  gui::Menu* menu = gui::MenuReference::Find("PreFailed");
  engine::Animator* anim = menu ? menu->gameObject()->GetComponent<engine::Animator>() : nullptr;
  if (anim && anim->runtimeAnimatorController()) {
    const float length = anim->StateLength(kFailedBanner);
    if (length > 0) {
      // Answered before the banner got to its waiting point (or with the window already
      // closed): the banner plays from its start.
      if (!anim->IsInState(kFailedBanner)) anim->Play(kFailedBanner, 0);
      anim->speed = 1;
      remaining = length * std::clamp(1.0f - anim->NormalizedTime(), 0.0f, 1.0f);
    }
  }
  if (remaining <= 0) {
    action();
    return;
  }
  delayedCall(remaining, std::move(action));
}

void LevelManager::ContinueAfterOffer(bool limitRanOut) {
  if (!OfferShowing(GameStatus)) return;
  if (bombsBursting_ || offerAnswered_) return;  // answered already
  offerAnswered_ = true;
  if (limitRanOut && levelData)
    levelData->limit +=
        levelData->limitType == level::LIMIT::MOVES ? ExtraFailedMoves : ExtraFailedSecs;
  // Every bomb of the game gets five more turns and is drawn afresh (its counter no longer red).
  for (items::itemTimeBomb* bomb : items::itemTimeBomb::Active())
    if (bomb) {
      bomb->timer += 5;
      bomb->InitItem();
    }
  if (FailedWord) FailedWord->SetActive(false);
  // Play goes on once the offer's banner has left.
  engine::Ref<LevelManager> self(this);
  AfterFailedBanner([self] {
    LevelManager* lm = self.get();
    if (!lm) return;
    lm->offerAnswered_ = false;
    if (!OfferShowing(lm->GameStatus)) return;
    lm->SetGameStatus(GameState::Playing);
    lm->CloseWindow("PreFailed");  // in play now: closing no longer gives up
  });
}

void LevelManager::GiveUpOffer() {
  if (!OfferShowing(GameStatus)) return;
  if (bombsBursting_ || offerAnswered_) return;
  offerAnswered_ = true;
  std::vector<engine::Ref<items::itemTimeBomb>> spent;
  for (items::itemTimeBomb* bomb : items::itemTimeBomb::Active())
    if (bomb && bomb->timer < 1) spent.emplace_back(bomb);
  // One of the bombs that went off, drawn at random, ends the game when its burst is over.
  engine::Ref<items::itemTimeBomb> ender;
  if (!spent.empty())
    ender = spent[static_cast<size_t>(
        engine::Random::Shared().Range(0, static_cast<int>(spent.size())))];
  engine::Ref<LevelManager> self(this);
  AfterFailedBanner([self, spent = std::move(spent), ender] {
    LevelManager* lm = self.get();
    if (!lm) return;
    lm->offerAnswered_ = false;
    if (!OfferShowing(lm->GameStatus)) return;
    lm->BurstSpentBombs(spent, ender);
  });
}

void LevelManager::BurstSpentBombs(std::vector<engine::Ref<items::itemTimeBomb>> spent,
                                   engine::Ref<items::itemTimeBomb> ender) {
  if (!ender) {
    SetGameStatus(GameState::GameOver);
    return;
  }
  bombsBursting_ = true;
  engine::Ref<LevelManager> self(this);
  std::function<void()> before = ender->OnExlodeAnimationFinished;
  ender->OnExlodeAnimationFinished = [self, before] {
    if (before) before();
    LevelManager* lm = self.get();
    if (!lm || !lm->bombsBursting_) return;
    lm->bombsBursting_ = false;
    if (OfferShowing(lm->GameStatus)) lm->SetGameStatus(GameState::GameOver);
  };
  bool first = true;
  for (const auto& ref : spent)
    if (items::itemTimeBomb* bomb = ref.get()) {
      bomb->ExlodeAnimation(!first, nullptr);
      first = false;
    }
  StartTask(WatchBombBurst(ender));
}

engine::Task LevelManager::WatchBombBurst(engine::Ref<items::itemTimeBomb> ender) {
  engine::World& world = *gameObject()->world();
  const double start = world.clock.time;
  co_await engine::Until([this, ender, &world, start] {
    if (!bombsBursting_) return true;
    const items::itemTimeBomb* bomb = ender.get();
    return !bomb || !bomb->gameObject()->activeInHierarchy() ||
           world.clock.time - start > kBombBurstTimeout;
  });
  if (!bombsBursting_) co_return;  // the burst ended as it should
  bombsBursting_ = false;
  if (OfferShowing(GameStatus)) SetGameStatus(GameState::GameOver);
}

}  // namespace gumdrop::core
