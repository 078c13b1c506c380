// The player's purse: lives, gems and owned boosters, kept in static storage (they outlive the
// reloads of the game scene) and written to the settings store at once on every change.
//
// It keeps what play needs: the first launch's purse, spending a life to start a level, giving
// one back, spending a pre-level booster, the rating cadence, the win reward. Lives do not come
// back with time, the shops sell nothing, adverts pay nothing and no rating window opens.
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
  static inline engine::WorldLocal<std::string> DateOfExit;

  int CapOfLife = 5;
  int FirstGems = 20;     // gems given at the first launch
  int ShowRateEvery = 0;  // offer the rating request after every this-many started levels
  bool losingLifeEveryGame = false;

  // What the rating request and the gems reward were asked to show (counted; no window opens).
  int rateRequests = 0;
  int gemsRewardsShown = 0;
  int lastGemsReward = 0;

  static int GetLife();
  static int GetGems();
  static void SetLife(int lives);
  static void SetGems(int gems);
  static int GetBoost(level::BoostType type);
  static void SetBoost(level::BoostType type, int count);

  void SpendLife(int count);
  void AddLife(int count);
  bool SpendGems(int count);
  static void SpendBoost(level::BoostType type);
  void ShowRate();
  void ShowGemsReward(int amount);
  /// The map's level choice: remembers the level, loads its description and shows its start
  /// menu.
  void OpenMenuPlay(int num);
  static inline engine::WorldLocal<int> openLevel{0};

 private:
  uint64_t levelSelectedToken = 0;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace gumdrop::purse
