// Adverts as the level controller asks for them.
//
// No advert network is linked: this counts the requests so that play can be tested, and shows
// nothing.
#pragma once

namespace gumdrop::ads {

struct AdsPlaceholder {
  static inline int interstitialsRequested = 0;
  static void ShowInterstitialAd() { ++interstitialsRequested; }
};

}  // namespace gumdrop::ads
