// Adverts as the level controller asks for them.
//
// Placeholder until the advertising issue brings the advert SDK facade: it counts the requests
// so that play can be tested, and shows nothing.
#pragma once

namespace gumdrop::ads {

struct AdsPlaceholder {
  static inline int interstitialsRequested = 0;
  static void ShowInterstitialAd() { ++interstitialsRequested; }
};

}  // namespace gumdrop::ads
