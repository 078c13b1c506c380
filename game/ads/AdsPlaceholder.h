// Adverts as the level controller asks for them.
//
// No advert network is linked: this counts the requests so that play can be tested, and shows
// nothing.
#pragma once

#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::ads {

struct AdsPlaceholder {
  static inline engine::WorldLocal<int> interstitialsRequested{0};  // per World
  static void ShowInterstitialAd() { ++interstitialsRequested; }
};

}  // namespace gumdrop::ads
