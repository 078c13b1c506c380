// The player's purse: lives, gems and owned boosters. They live in the settings store (which
// outlives every reload of the game scene) and every change is written and saved at once, so a
// program killed at any moment keeps the last change it finished.
//
// Keys: "Lifes", "Gems", one per booster kind by its name ("Stripes", "Bomb", ...), "Lauched"
// (the first launch is set up), "Music" and "Sound" (the mixer values, 1 on and -80 off),
// "Rated", "OpenLevel" (the level chosen on the map), and for the life clock "RestLifeTimer" and
// "DateOfExit" (ISO 8601 UTC text, see purse/DateText.h).
//
// The purse also pays what a rewarded advert earned (`currentReward`), opens the start menu of a
// level chosen on the map, and asks for the rating window every `ShowRateEvery` started levels.
// Windows and the level controller are above it: it reaches them through level::LevelState.
#pragma once

#include <cstdint>
#include <string>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/WorldLocal.h"
#include "level/EventList.h"
#include "level/Vocabulary.h"

namespace gumdrop::purse {

class InitScript : public engine::Component {
  GUMDROP_COMPONENT(InitScript)
 public:
  static inline engine::WorldLocal<InitScript*> Instance{nullptr};
  /// Seconds left until the next life (kept across reloads of the game scene).
  static inline engine::WorldLocal<float> RestLifeTimer{0.0f};
  /// When the player last left the game, as date-time text ("" for never).
  static inline engine::WorldLocal<std::string> DateOfExit;
  /// The level last opened from the map.
  static inline engine::WorldLocal<int> openLevel{0};
  /// Gems to credit when a pending gem purchase completes (no store purchase exists in this
  /// build, so nothing sets it yet).
  static inline engine::WorldLocal<int> waitedPurchaseGems{0};

  /// What the next rewarded advert pays.
  level::RewardsType currentReward = level::RewardsType::NONE;
  int CapOfLife = 5;
  /// The life period: hours x 3600 + minutes x 60 + seconds (960 s by default).
  float TotalTimeForRestLifeHours = 0;
  float TotalTimeForRestLifeMin = 15;
  float TotalTimeForRestLifeSec = 60;
  int FirstGems = 20;     // gems given at the first launch
  int ShowRateEvery = 0;  // offer the rating request after every this-many started levels
  std::string RateURL;    // the store page of the rating request
  int rewardedGems = 5;   // gems paid by a gems advert
  bool losingLifeEveryGame = false;

  // What the purse asked the windows to show (there is no rating page to open on a desktop).
  int rateRequests = 0;
  int gemsRewardsShown = 0;
  int lastGemsReward = 0;
  int livesRewardsShown = 0;
  /// The page the rating request opened last ("" when none).
  std::string lastOpenedURL;

  /// The life period in seconds.
  float LifePeriod() const;

  /// Lives owned; a stored count above the cap is lowered to it (and written).
  static int GetLife();
  static int GetGems();
  static void SetLife(int lives);
  static void SetGems(int gems);
  static int GetBoost(level::BoostType type);
  static void SetBoost(level::BoostType type, int count);

  /// Only with a life to spend: lives -= count (never below 0).
  void SpendLife(int count);
  /// Lives += count, at most the cap.
  void AddLife(int count);
  /// Lives to the cap; the life clock starts a new period.
  void RestoreLifes();
  void AddGems(int count);
  /// Takes `count` gems when that many are owned (true); with fewer nothing is spent (false).
  bool SpendGems(int count);
  /// A purchase in one save: `price` gems for `count` boosters of a kind, or for a full set of
  /// lives. With fewer gems nothing changes (false). A program killed at any moment keeps either
  /// the purse before the purchase or the one after it.
  bool BuyBoostWithGems(level::BoostType type, int price, int count);
  bool RefillLivesWithGems(int price);
  /// Adds `count` boosters of a kind (the caller has taken the gems).
  static void BuyBoost(level::BoostType type, int price, int count);
  /// One booster of a kind used; a kind not owned stays at 0.
  static void SpendBoost(level::BoostType type);

  void ShowRate();
  /// The rating window's confirm: opens the store page and remembers that the player rated.
  void GoRate();
  /// Pays `currentReward` after a rewarded advert watched to its end; then NONE.
  void ShowReward();
  /// Shows the gems reward and adds the gems.
  void ShowGemsReward(int amount);
  void PurchaseSucceded();
  /// Asks for a rewarded advert that pays `kind` when it is watched to its end (the advert
  /// buttons of the gems shop, the life shop, the continue offer and the map).
  void ShowRewardedAds(level::RewardsType kind);

  /// The map's level choice: ignored while the start menu or a shop is up, else OpenMenuPlay.
  void OnLevelClicked(int num);
  /// Remembers the level, loads its description and shows its start menu.
  void OpenMenuPlay(int num);
  /// The map's marker reached a new level after a win: its start menu opens.
  void OnLevelReached();

  /// The music and sound switches: on sets the mixer value to 1, off to -80; stored as
  /// "Music" / "Sound".
  static void SetMusic(bool on);
  static void SetSound(bool on);

  /// Stars of a level, stored under GetLevelKey (no save: the caller saves).
  static void SaveLevelStarsCount(int level, int starsCount);
  static std::string GetLevelKey(int number);

  /// Writes lives, the life clock and the exit time and saves (leaving the game).
  void SaveOnLeave(bool timerOnlyWhenRunning);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
  bool OnMessage(std::string_view method, const std::string& arg) override;

 private:
  uint64_t levelSelectedToken = 0;
  uint64_t levelReachedToken = 0;
};

}  // namespace gumdrop::purse
