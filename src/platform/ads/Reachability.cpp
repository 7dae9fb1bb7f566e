#include "platform/ads/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <string>

#include "platform/os/Settings.h"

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

NetworkReachability Reachability::current() const {
  auto forced = [](bool on) {
    return on ? NetworkReachability::kViaLocalAreaNetwork : NetworkReachability::kNotReachable;
  };
  if (override_) return forced(*override_);
  if (settings_.has("internet")) {
    // A bool (--set internet=false) reads back as "true" or "false".
    const std::string mode = settings_.getString("internet", "auto");
    if (mode == "on" || mode == "true") return forced(true);
    if (mode == "off" || mode == "false") return forced(false);
  }
  return machineReachability();
}

}  // namespace rr
