// How the device reaches the network, as the game asks before a web request.
//
// On the desktop: ReachableViaLocalAreaNetwork while any interface other than loopback is up
// with an address, else NotReachable (a desktop has no carrier network). Tests and other
// platforms set an override.
#pragma once

#include <optional>

namespace gumdrop::engine {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

class Network {
 public:
  static NetworkReachability Reachability();
  /// Replaces the answer of Reachability() until cleared with std::nullopt.
  static void SetOverride(std::optional<NetworkReachability> value);
  /// What the machine's interfaces say, ignoring any override.
  static NetworkReachability FromInterfaces();
};

}  // namespace gumdrop::engine
