// The desktop's network state: an interface other than loopback that is up
// and running with an address.

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "platform/ads/Reachability.h"

namespace rr {

NetworkReachability machineReachability() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::kNotReachable;
  bool up = false;
  for (const ifaddrs* i = list; i && !up; i = i->ifa_next) {
    if (!i->ifa_addr) continue;
    const int family = i->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    const unsigned flags = i->ifa_flags;
    up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up ? NetworkReachability::kViaLocalAreaNetwork : NetworkReachability::kNotReachable;
}

}  // namespace rr
