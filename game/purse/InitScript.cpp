/*
 * Changes the player's lives, gems, boosters and sound switches directly in the settings store,
 * which is read again for each query, so there is no cached count to keep in step. Awake loads the
 * life clock and sets up a first launch; OnDisable and the pause or quit messages write the clock
 * back. Rewards go in two steps: ShowRewardedAds notes the kind, ShowReward pays it. Windows are
 * reached through the current level controller, and without one those requests do nothing while
 * the purse still changes.
 */
#include "purse/InitScript.h"

#include <algorithm>
#include <cstdio>

#include "gumdrop/engine/AudioMixer.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/World.h"
#include "level/CrosssceneData.h"
#include "level/LevelState.h"
#include "level/LoadingManager.h"
#include "level/MapEvents.h"
#include "purse/DateText.h"
#include "purse/LIFESAddCounter.h"
#include "purse/ServerTime.h"
#include "system/SoundBase.h"

namespace gumdrop::purse {

using engine::Settings;

namespace {

level::LevelState* Controller() {
  return level::LevelState::THIS;
}

bool ShowWindow(std::string_view name) {
  level::LevelState* lm = Controller();
  return lm && lm->ShowWindow(name);
}

void CloseWindow(std::string_view name) {
  if (level::LevelState* lm = Controller()) lm->CloseWindow(name);
}

// The time source's time as stored text; the device's clock when there is no time source.
std::string NowText() {
  return FormatDate(ServerTime::Now());
}

}  // namespace

float InitScript::LifePeriod() const {
  return TotalTimeForRestLifeSec + TotalTimeForRestLifeHours * 3600 + TotalTimeForRestLifeMin * 60;
}

void InitScript::Awake() {
  Instance = this;
  RestLifeTimer = Settings::GetFloat("RestLifeTimer", 0);
  DateOfExit = Settings::GetString("DateOfExit", "");
  // The first launch fills the purse: a full set of lives and some gems to start with.
  if (Settings::GetInt("Lauched", 0) == 0) {
    Settings::SetInt("Lifes", CapOfLife);
    Settings::SetInt("Gems", FirstGems);
    Settings::SetInt("Music", 1);
    Settings::SetInt("Sound", 1);
    Settings::SetInt("Lauched", 1);
    // One save covers all five keys, so the starting purse and the flag that stops it from being
    // given again are stored together.
    Settings::SaveOrWarn("the first launch's lives, gems and sound switches");
  }
  // The music and the sounds as the player switched them.
  auto& mixer = gameObject()->world()->Service<engine::AudioMixer>();
  // Read after the first-launch block, since a missing key counts as 0 here while a new player
  // should get the 1 just written.
  mixer.SetFloat("MusicVolume", static_cast<float>(Settings::GetInt("Music", 0)));
  mixer.SetFloat("SoundVolume", static_cast<float>(Settings::GetInt("Sound", 0)));
  if (level::CrosssceneData::totalLevels == 0)
    level::CrosssceneData::totalLevels = level::LoadingManager::GetLastLevelNum();
  currentReward = level::RewardsType::NONE;
}

void InitScript::OnEnable() {
  levelSelectedToken =
      level::MapEvents::LevelSelected.Subscribe([this](int n) { OnLevelClicked(n); });
  levelReachedToken = level::MapEvents::OnLevelReached.Subscribe([this](int) { OnLevelReached(); });
}

// The subscribed lambdas capture `this`, so they must be removed before the component goes away;
// the tokens from OnEnable identify them.
void InitScript::OnDisable() {
  level::MapEvents::LevelSelected.Unsubscribe(levelSelectedToken);
  level::MapEvents::OnLevelReached.Unsubscribe(levelReachedToken);
  SaveOnLeave(false);
}

// With `timerOnlyWhenRunning` true, a timer at 0 or below leaves the stored RestLifeTimer
// untouched; with false it is written whatever its value. The lives and the exit time are written
// in both cases.
void InitScript::SaveOnLeave(bool timerOnlyWhenRunning) {
  if (!timerOnlyWhenRunning || RestLifeTimer > 0)
    Settings::SetFloat("RestLifeTimer", RestLifeTimer);
  Settings::SetInt("Lifes", Settings::GetInt("Lifes", 0));
  DateOfExit = NowText();
  Settings::SetString("DateOfExit", DateOfExit);
  Settings::SaveOrWarn(
      "the lives and the life clock on leaving (Lifes, RestLifeTimer, DateOfExit)");
}

bool InitScript::OnMessage(std::string_view method, const std::string& arg) {
  // Pausing (and quitting) keeps the purse and the time of leaving; resuming does nothing here.
  if ((method == "OnApplicationPause" && arg == "true") || method == "OnApplicationQuit") {
    SaveOnLeave(true);
    return true;
  }
  return false;
}

// This getter can write: with a cap of 5 and 8 stored, it saves 5 and returns 5. Without a live
// Instance the cap is unknown and the stored count is returned as it is.
int InitScript::GetLife() {
  int lives = Settings::GetInt("Lifes", 0);
  InitScript* self = Instance;
  if (self && lives > self->CapOfLife) {
    lives = self->CapOfLife;
    SetLife(lives);
  }
  return lives;
}

int InitScript::GetGems() {
  return Settings::GetInt("Gems", 0);
}

// The lower bound is enforced here, but not the cap: callers such as AddLife apply that
// themselves.
void InitScript::SetLife(int lives) {
  Settings::SetInt("Lifes", std::max(0, lives));
  Settings::SaveOrWarn("the lives (Lifes)");
}

void InitScript::SetGems(int gems) {
  Settings::SetInt("Gems", std::max(0, gems));
  Settings::SaveOrWarn("the gems (Gems)");
}

int InitScript::GetBoost(level::BoostType type) {
  return Settings::GetInt(level::BoosterKey(type), 0);
}

void InitScript::SetBoost(level::BoostType type, int count) {
  Settings::SetInt(level::BoosterKey(type), std::max(0, count));
  Settings::SaveOrWarn("the booster count (" + level::BoosterKey(type) + ")");
}

// Spending more than is owned ends at 0: with 1 life and a count of 3, SetLife gets -2 and stores
// 0. With no lives, nothing is written.
void InitScript::SpendLife(int count) {
  const int lives = Settings::GetInt("Lifes", 0);
  if (lives > 0) SetLife(lives - count);
}

// With 4 lives, a cap of 5 and a count of 3, the result is 5, not 7.
void InitScript::AddLife(int count) {
  SetLife(std::min(CapOfLife, Settings::GetInt("Lifes", 0) + count));
}

void InitScript::RestoreLifes() {
  SetLife(CapOfLife);
  // The clock, if it is shown, starts a fresh period.
  engine::World* w = gameObject() ? gameObject()->world() : nullptr;
  if (w)
    if (const auto* clock = w->FindObjectOfType<LIFESAddCounter>())
      RestLifeTimer += clock->TotalTimeForRestLife;
}

void InitScript::AddGems(int count) {
  SetGems(GetGems() + count);
}

// A negative count is refused because subtracting it would add gems.
bool InitScript::SpendGems(int count) {
  if (count < 0 || GetGems() < count) return false;
  system::SoundBase::PlayOneShot("cash");
  SetGems(GetGems() - count);
  return true;
}

bool InitScript::BuyBoostWithGems(level::BoostType type, int price, int count) {
  const int gems = GetGems();
  if (price < 0 || count < 0 || gems < price) return false;
  system::SoundBase::PlayOneShot("cash");
  // Both keys are set directly and saved once below. Going through SetGems and SetBoost would save
  // twice, and a program killed in between would have taken the gems without giving the boosters.
  // No clamp is needed, as the price was checked against the gems owned.
  Settings::SetInt("Gems", gems - price);
  Settings::SetInt(level::BoosterKey(type), std::max(0, GetBoost(type) + count));
  Settings::SaveOrWarn("a booster purchase (Gems, " + level::BoosterKey(type) + ")");
  return true;
}

bool InitScript::RefillLivesWithGems(int price) {
  const int gems = GetGems();
  if (price < 0 || gems < price) return false;
  system::SoundBase::PlayOneShot("cash");
  Settings::SetInt("Gems", gems - price);
  // Set directly instead of through RestoreLifes, which would save on its own and split the
  // purchase in two.
  Settings::SetInt("Lifes", CapOfLife);
  Settings::SaveOrWarn("a refill of lives (Gems, Lifes)");
  engine::World* w = gameObject() ? gameObject()->world() : nullptr;
  if (w)
    if (const auto* clock = w->FindObjectOfType<LIFESAddCounter>())
      RestLifeTimer += clock->TotalTimeForRestLife;
  return true;
}

void InitScript::BuyBoost(level::BoostType type, int /*price*/, int count) {
  SetBoost(type, GetBoost(type) + count);
}

// With none owned, SetBoost receives -1 and stores 0.
void InitScript::SpendBoost(level::BoostType type) {
  SetBoost(type, GetBoost(type) - 1);
}

void InitScript::ShowRate() {
  ++rateRequests;
  ShowWindow("Rate");
}

void InitScript::GoRate() {
  lastOpenedURL = RateURL;
  Settings::SetInt("Rated", 1);
  Settings::SaveOrWarn("that the player rated the game (Rated)");
  CloseWindow("Rate");
}

// The pending kind is copied and cleared before anything is paid, so a second call without a new
// ShowRewardedAds lands in the NONE case and pays nothing.
void InitScript::ShowReward() {
  const level::RewardsType kind = currentReward;
  currentReward = level::RewardsType::NONE;
  switch (kind) {
    case level::RewardsType::GetLifes:
      ++livesRewardsShown;
      ShowWindow("Reward");
      RestoreLifes();
      CloseWindow("LiveShop");
      break;
    case level::RewardsType::GetGems:
      ShowGemsReward(rewardedGems);
      CloseWindow("GemsShop");
      break;
    case level::RewardsType::GetGoOn:
      // The same continue as paying for it, without the gems.
      if (level::LevelState* lm = Controller()) lm->GoOnFailed();
      break;
    case level::RewardsType::FreeAction:
      // The bonus spin is not part of this build: the advert pays nothing.
      engine::Log::Warning("Purse",
                           "a free bonus spin was earned, but this build has no bonus spin");
      break;
    case level::RewardsType::NONE:
      break;
  }
}

void InitScript::ShowGemsReward(int amount) {
  ++gemsRewardsShown;
  lastGemsReward = amount;
  ShowWindow("Reward");
  AddGems(amount);
}

void InitScript::PurchaseSucceded() {
  system::SoundBase::PlayOneShot("cash");
  AddGems(waitedPurchaseGems);
  // Cleared once credited, so a repeated call adds 0 gems.
  waitedPurchaseGems = 0;
}

// The kind is recorded before the advert is requested, so it is in place whenever ShowReward runs.
// A newer request replaces one not yet paid.
void InitScript::ShowRewardedAds(level::RewardsType kind) {
  currentReward = kind;
  if (level::LevelState* lm = Controller()) lm->ShowRewardedAdvert();
}

void InitScript::OnLevelClicked(int num) {
  level::LevelState* lm = Controller();
  if (lm && (lm->WindowShowing("MenuPlay") || lm->WindowShowing("GemsShop") ||
             lm->WindowShowing("LiveShop")))
    return;
  system::SoundBase::PlayOneShot("click");
  OpenMenuPlay(num);
}

// The level number is kept both in the store, where OnLevelReached reads it, and in `openLevel`.
// Clearing `openNextLevel` uses up the request, so a later OnLevelReached doesn't open the menu
// again.
void InitScript::OpenMenuPlay(int num) {
  Settings::SetInt("OpenLevel", num);
  Settings::SaveOrWarn("the level to open (OpenLevel)");
  openLevel = num;
  level::CrosssceneData::openNextLevel = false;
  if (level::LevelState* lm = Controller()) lm->OpenLevelMenu(num);
}

// Opens a menu only if `openNextLevel` was set and the stored level exists: with 50 levels in
// total, 50 opens and 51 does not.
void InitScript::OnLevelReached() {
  const int n = Settings::GetInt("OpenLevel", 0);
  if (level::CrosssceneData::openNextLevel && n <= level::CrosssceneData::totalLevels)
    OpenMenuPlay(n);
}

namespace {

// Stores the value read back from the mixer, so the store matches what the mixer reports; with no
// current world, the requested value is stored instead. Awake feeds the stored number straight
// back to the mixer, so the key holds a mixer value, not a 0 or 1 flag.
void SetSwitch(const char* key, const char* mixerName, bool on) {
  const float value = on ? 1.0f : engine::AudioMixer::kMinDecibels;
  float stored = value;
  if (engine::World* w = engine::World::CurrentOrNull()) {
    auto& mixer = w->Service<engine::AudioMixer>();
    mixer.SetFloat(mixerName, value);
    mixer.GetFloat(mixerName, stored);
  }
  Settings::SetInt(key, static_cast<int>(stored));
  // The first letter of the key picks the word for the message: "Music" gives music, anything else
  // sound.
  Settings::SaveOrWarn(std::string("the ") + (key[0] == 'M' ? "music" : "sound") + " switch (" +
                       key + ")");
}

}  // namespace

void InitScript::SetMusic(bool on) {
  SetSwitch("Music", "MusicVolume", on);
}

void InitScript::SetSound(bool on) {
  SetSwitch("Sound", "SoundVolume", on);
}

// The number is padded to at least three digits: 7 gives "Level.007.StarsCount" and 1234 gives
// "Level.1234.StarsCount". Stored stars are found by this text, so changing the format would lose
// them.
std::string InitScript::GetLevelKey(int number) {
  char key[48];
  std::snprintf(key, sizeof key, "Level.%03d.StarsCount", number);
  return key;
}

// The new count replaces the stored one even when it is lower, so a caller that wants to keep the
// best result must compare first.
void InitScript::SaveLevelStarsCount(int level, int starsCount) {
  engine::Log::Debug("Purse", "Stars count " + std::to_string(starsCount) + " of level " +
                                  std::to_string(level) + " saved.");
  Settings::SetInt(GetLevelKey(level), starsCount);
}

}  // namespace gumdrop::purse
