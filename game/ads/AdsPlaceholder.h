// Adverts as the game asks for them.
//
// No advert network is linked: this counts the requests so that play can be tested, and shows
// nothing. A rewarded advert stays pending until CloseRewardAd reports how it ended (an advert
// network would, when the player closes it); a newer request replaces a pending one.
#pragma once

#include <functional>
#include <utility>

#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::ads {

struct AdsPlaceholder {
  static inline engine::WorldLocal<int> interstitialsRequested{0};  // per World
  static inline engine::WorldLocal<int> rewardedRequested{0};
  /// What to do when the pending rewarded advert closes (argument: watched to its end).
  static inline engine::WorldLocal<std::function<void(bool)>> onRewardAdClose;

  static void ShowInterstitialAd() { ++interstitialsRequested; }
  static void ShowRewardAd(std::function<void(bool)> onClose) {
    ++rewardedRequested;
    onRewardAdClose = std::move(onClose);
  }
  /// The pending rewarded advert closed; false when none was pending.
  static bool CloseRewardAd(bool watchedToEnd) {
    std::function<void(bool)> done = std::move(onRewardAdClose.get());
    onRewardAdClose = nullptr;
    if (!done) return false;
    done(watchedToEnd);
    return true;
  }
};

}  // namespace gumdrop::ads
