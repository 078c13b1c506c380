/*
 * Answers whether the device has a network connection, from an override set for the current World
 * or else from the system's interface list. It looks at local interfaces only and contacts no
 * server.
 */
#include "gumdrop/engine/Network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::engine {
namespace {

// A game's (a test's) own answer, per World.
const WorldLocal<std::optional<NetworkReachability>> g_override;

std::optional<NetworkReachability>& Override() {
  return g_override.get();
}

}  // namespace

NetworkReachability Network::Reachability() {
  if (Override()) return *Override();
  return FromInterfaces();
}

// An empty value removes the override and returns to the real interfaces.
void Network::SetOverride(std::optional<NetworkReachability> value) {
  Override() = value;
}

// One IPv4 or IPv6 interface that is up, running and not loopback is enough. If the list can't be
// read, the answer is NotReachable.
NetworkReachability Network::FromInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool up = false;
  for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
    // Interfaces may be listed without an address.
    if (!i->ifa_addr) continue;
    int family = i->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    unsigned flags = i->ifa_flags;
    if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) up = true;
  }
  freeifaddrs(list);
  return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

}  // namespace gumdrop::engine
